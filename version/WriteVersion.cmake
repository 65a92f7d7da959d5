# Writes the version source: the project's version, and in a git checkout what
# `git describe --always --dirty --tags` says. Run by `cmake -P` at every build;
# configure_file rewrites OUT only when its text changes, so a build at the same commit
# recompiles nothing and a new commit recompiles this one source and relinks the programs.
#   -DVERSION=0.1.0 -DSOURCE_DIR=... -DGIT=/usr/bin/git (may be empty) -DTEMPLATE=... -DOUT=...
set(VANTORI_VERSION_TEXT "${VERSION}")
if(GIT)
  # Only the source tree's own repository counts: a tarball unpacked inside some other
  # checkout must not take that checkout's commit.
  execute_process(COMMAND "${GIT}" rev-parse --show-toplevel
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE top RESULT_VARIABLE top_rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(top_rc EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(top_rc EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND "${GIT}" describe --always --dirty --tags
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE describe RESULT_VARIABLE describe_rc
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(describe_rc EQUAL 0 AND NOT describe STREQUAL "")
      set(VANTORI_VERSION_TEXT "${VERSION} (${describe})")
    endif()
  endif()
endif()
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
