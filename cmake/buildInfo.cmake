# Writes the source file that tells which build a binary is: its version and
# the git commit of the source tree it was built from. Run at every build;
# the file is rewritten only when its text changes, so an unchanged tree
# relinks nothing.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P buildInfo.cmake

set(origin "built outside a git checkout (commit unknown)")
find_package(Git QUIET)
if(NOT GIT_FOUND)
  set(origin "built without git at hand (commit unknown)")
else()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE topStatus ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(topStatus EQUAL 0)
    file(REAL_PATH "${top}" top)
  endif()
  # A tree unpacked inside some other repository is not that repository's
  # commit.
  if(topStatus EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE commitStatus ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain
                            --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE statusStatus ERROR_QUIET)
    if(commitStatus EQUAL 0 AND NOT commit STREQUAL "")
      set(origin "built from git commit ${commit}")
      if(NOT statusStatus EQUAL 0 OR NOT changes STREQUAL "")
        string(APPEND origin " with changes not committed")
      endif()
    endif()
  endif()
endif()

set(text "// Written by cmake/buildInfo.cmake at build time.
#include \"buildInfo.h\"

const char* buildVersion() { return \"${VERSION}\"; }
const char* buildOrigin() { return \"${origin}\"; }
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
