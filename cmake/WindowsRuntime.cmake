# Windows trees: every program and test in bin/, beside the DLLs and Qt plugins it loads, laid
# out as in the installed folder, so that Wine (and Windows) run them from the tree as they are.
if(NOT WIN32)
  function(vantori_link_statically)
  endfunction()
  return()
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# vantori_link_statically(TARGET...): the headless tools carry their own C++ runtime, so that
# each travels alone (the MQTT client library, a C DLL, beside it where it is linked).
function(vantori_link_statically)
  foreach(target IN LISTS ARGN)
    target_link_options(${target} PRIVATE -static)
  endforeach()
endfunction()

if(NOT VANTORI_GUI)
  # Nothing of Qt in the tree: every program stands alone.
  add_link_options(-static)
  return()
endif()

# The kit's DLLs (Qt, libmosquitto, the mingw runtime that Qt uses) and the plugins that the
# window and its tests load; file(COPY) skips what is already there.
find_package(Qt6 REQUIRED COMPONENTS Core)
get_filename_component(VANTORI_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
file(GLOB kit_dlls "${VANTORI_QT_PREFIX}/bin/*.dll")
file(COPY ${kit_dlls} DESTINATION ${CMAKE_BINARY_DIR}/bin)
foreach(plugin IN ITEMS platforms/qwindows.dll platforms/qoffscreen.dll
                        styles/qwindowsvistastyle.dll)
  get_filename_component(folder ${plugin} DIRECTORY)
  file(COPY "${VANTORI_QT_PREFIX}/plugins/${plugin}" DESTINATION ${CMAKE_BINARY_DIR}/bin/${folder})
endforeach()
# Qt's Chinese translation (Debian's qt6-translations-l10n) where qt.conf has Qt look for it,
# as in the installed folder.
file(COPY ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION ${CMAKE_BINARY_DIR}/bin)
set(VANTORI_QT_CHINESE /usr/share/qt6/translations/qtbase_zh_CN.qm CACHE FILEPATH
    "Qt's own Chinese translation, shipped beside the Windows programs")
if(EXISTS ${VANTORI_QT_CHINESE})
  file(COPY ${VANTORI_QT_CHINESE} DESTINATION ${CMAKE_BINARY_DIR}/bin/translations)
endif()
