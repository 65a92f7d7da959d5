# The Debian package (`make package`: cpack -G DEB in the main tree): the three programs, the
# desktop entry and icon, the manual pages, the user guide, and README, copyright and
# changelog under /usr/share/doc/vantori. The window's translations are built into it.
include(GNUInstallDirs)

set(VANTORI_MAINTAINER "Vantori developers <vantori@example.org>")
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vantori)
set(package_data_dir ${CMAKE_INSTALL_DATADIR}/vantori)
set(package_staging ${CMAKE_BINARY_DIR}/package)

# The changelog's newest entry must be this version: a new version needs its entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^vantori \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${changelog_head}': add an entry for "
                      "version ${PROJECT_VERSION} at its top")
endif()

# Manual pages and the changelog compressed as Debian wants them: gzip -9n keeps no name and
# no time inside, so the same text gives the same bytes.
set(compressed)
foreach(source docs/man/vantori.1 docs/man/vantori-cli.1 docs/man/vantori-sim.1
               packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${package_staging}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${package_staging}/${name}
    COMMAND gzip -9nf ${package_staging}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND compressed ${package_staging}/${name}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${compressed})

list(FILTER compressed INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_staging}/changelog.gz README.md packaging/copyright
        DESTINATION ${package_doc_dir})

# The user guide is data, not doc: minimal systems leave /usr/share/doc out. 帮助 → 用户手册
# reads it from there.
install(FILES docs/guide.zh.md docs/guide.en.md DESTINATION ${package_data_dir})
install(DIRECTORY docs/guide/ DESTINATION ${package_data_dir}/guide FILES_MATCHING PATTERN "*.png")
# The sample meter profiles and bus set-up: the profile dialog offers the profiles from
# /usr/bin/../share/vantori/samples, and the tools take either as a starting point.
install(DIRECTORY profiles/samples/ buses/samples/ DESTINATION ${package_data_dir}/samples
        FILES_MATCHING PATTERN "*.toml")

# Relocations read-only from the start, as Debian builds its programs: only the link changes.
set_property(TARGET vantori vantori-cli vantori-sim APPEND PROPERTY LINK_OPTIONS -Wl,-z,now)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantori)
set(CPACK_PACKAGE_VENDOR "Vantori developers")
set(CPACK_PACKAGE_CONTACT "${VANTORI_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTORI_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The keyring library reaches the Secret Service through libsecret, which it loads when it
# runs (so dpkg-shlibdeps cannot see it); a keyring daemon answers it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsecret-1-0")
# Chinese glyphs whatever the fonts installed, Qt's own buttons in Chinese (确定, 取消), and a
# keyring daemon for the overview's broker password.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-wqy-zenhei, qt6-translations-l10n, gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "serial terminal and command panel for digital panel meters
Vantori is a desktop tool for technicians who work digital panel meters
(voltage, current, shunt and resistance meters) over a serial line or a
serial device server (raw TCP or RFC 2217). One window holds a serial
terminal, an instrument command panel for VARNO frames and MODBUS-RTU
requests, and an address search; every reply is judged and shown as a
reading. Side windows log and plot the transactions, discover meters at an
unknown speed, parity or address, and watch many meters on many buses.
.
The package also holds vantori-cli, the same command set from a shell with
polling, scanning, discovery and a bus monitor that publishes to MQTT, and
vantori-sim, a simulated meter on a pseudo-terminal.")
# Directories in the package are 0755 whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
