# What the build gives a user beyond the binaries in the build tree: the
# version text of --version, `cmake --install` into a prefix, and a Debian
# package through CPack (scripts/package).
include(GNUInstallDirs)

# The commit is taken at every build, not only when CMake configures, so a
# rebuild after a commit says so.
set(MAVRINO_BUILD_INFO ${CMAKE_BINARY_DIR}/generated/buildInfo.cpp)
set(MAVRINO_BUILD_INFO_COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DOUTPUT=${MAVRINO_BUILD_INFO} -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/buildInfo.cmake)
execute_process(COMMAND ${MAVRINO_BUILD_INFO_COMMAND})
add_custom_target(mavrino_build_info COMMAND ${MAVRINO_BUILD_INFO_COMMAND}
                  BYPRODUCTS ${MAVRINO_BUILD_INFO} VERBATIM)
target_sources(mavrino PRIVATE ${MAVRINO_BUILD_INFO})
add_dependencies(mavrino mavrino_build_info)

# The converter is a helper of the program, not a command of its own: it
# goes to libexec, where the program looks for it from its own directory.
install(TARGETS mavrino RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET htmstrip)
  install(TARGETS htmstrip RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/mavrino)
endif()
# A stripped install (`cmake --install --strip`, and the package) also drops
# the compiler's version notes, which only make the binaries larger.
install(CODE "set(MAVRINO_OBJCOPY \"${CMAKE_OBJCOPY}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(binary bin/mavrino libexec/mavrino/htmstrip)
      set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}")
      if(EXISTS "${file}")
        execute_process(COMMAND "${MAVRINO_OBJCOPY}" --remove-section=.comment "${file}"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])

# The maintainer the package and its changelog name; scripts/package sets it
# from MAVRINO_MAINTAINER.
set(MAVRINO_MAINTAINER "The MAVRINO developers <mavrino@example.org>"
    CACHE STRING "Name and mail address of the package's maintainer")

# Manual pages and the changelog are installed compressed, as man and
# Debian expect; gzip -n keeps the files the same from build to build.
set(MAVRINO_DOC_OUT ${CMAKE_BINARY_DIR}/doc)
configure_file(doc/changelog.in ${MAVRINO_DOC_OUT}/changelog.in @ONLY)
set(MAVRINO_GZIPPED)
foreach(pair "doc/mavrino.1|mavrino.1" "doc/htmstrip.1|htmstrip.1"
        "${MAVRINO_DOC_OUT}/changelog.in|changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
  add_custom_command(OUTPUT ${MAVRINO_DOC_OUT}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${MAVRINO_DOC_OUT}/${name}
    COMMAND gzip -9nf ${MAVRINO_DOC_OUT}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND MAVRINO_GZIPPED ${MAVRINO_DOC_OUT}/${name}.gz)
endforeach()
add_custom_target(mavrino_docs ALL DEPENDS ${MAVRINO_GZIPPED})

install(FILES ${MAVRINO_DOC_OUT}/mavrino.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# htmstrip is not on PATH, so its page is not among the commands' pages:
# it goes with the documentation (man -l reads it there).
install(FILES ${MAVRINO_DOC_OUT}/htmstrip.1.gz ${MAVRINO_DOC_OUT}/changelog.gz doc/copyright
        README.md doc/mavrino.cfg DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user's guide, when the tree has one; looked for at install time.
install(FILES MAVRINO.TXT DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mavrino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MAVRINO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "full-screen terminal reader for mail, news, HTML and text files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "MAVRINO reads mail and newsgroup files item by item in an 80-column\n\
pager, with an index of all items, marking, copying, printing and\n\
replying through an external editor. It also shows HTML pages (through\n\
its own converter, htmstrip), plain text files and series of files, and\n\
has a directory browser that copies, renames, deletes and prints files.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the binaries link are found by dpkg-shlibdeps; printing
# goes through a spooler when one is there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GMime, GLib, Gumbo, the decompressors and LZ4 are loaded with dlopen on
# first use (lib/loader/sharedLibrary.h), so dpkg-shlibdeps does not see
# them: each dependency is the one its package's shlibs file gives for the
# soname, as dpkg-shlibdeps would have written it, or the package's bare
# name.
find_program(MAVRINO_DPKG_QUERY dpkg-query)
function(mavrino_loaded_dependency soname package hints out)
  set(depends ${package})
  string(MAKE_C_IDENTIFIER "MAVRINO_FILE_${soname}" file_variable)
  find_library(${file_variable} NAMES ${soname} HINTS ${hints})
  string(REGEX MATCH "^(.+)\\.so\\.(.+)$" matched "${soname}")
  set(key_name "${CMAKE_MATCH_1}")
  set(key_version "${CMAKE_MATCH_2}")
  if(${file_variable} AND MAVRINO_DPKG_QUERY)
    # dpkg may know the file under /lib rather than /usr/lib (merged /usr).
    file(REAL_PATH "${${file_variable}}" real_file)
    string(REGEX REPLACE "^/usr/" "/" root_file "${real_file}")
    execute_process(COMMAND ${MAVRINO_DPKG_QUERY} -S "${real_file}" OUTPUT_VARIABLE owner
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT owner)
      execute_process(COMMAND ${MAVRINO_DPKG_QUERY} -S "${root_file}" OUTPUT_VARIABLE owner
                      ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    string(REGEX MATCH "^[^:,]+" owner_package "${owner}")
    if(owner_package)
      set(depends ${owner_package})
      execute_process(COMMAND ${MAVRINO_DPKG_QUERY} --control-show ${owner_package} shlibs
                      OUTPUT_VARIABLE shlibs ERROR_QUIET)
      string(REPLACE "." "\\." key_name_pattern "${key_name}")
      string(REPLACE "." "\\." key_version_pattern "${key_version}")
      if(shlibs MATCHES "(^|\n)${key_name_pattern}[ \t]+${key_version_pattern}[ \t]+([^\n]+)")
        set(depends "${CMAKE_MATCH_2}")
      endif()
    endif()
  endif()
  set(${out} "${depends}" PARENT_SCOPE)
endfunction()
set(MAVRINO_LOADED_DEPENDS)
foreach(library "libgmime-3.0.so.0|libgmime-3.0-0|GMIME" "libglib-2.0.so.0|libglib2.0-0|GLIB"
        "libgumbo.so.1|libgumbo1|GUMBO" "libz.so.1|zlib1g|ZLIB"
        "libbz2.so.1.0|libbz2-1.0|BZIP2" "liblzma.so.5|liblzma5|LZMA" "libzstd.so.1|libzstd1|ZSTD"
        "liblz4.so.1|liblz4-1|LZ4")
  string(REPLACE "|" ";" library "${library}")
  list(GET library 0 soname)
  list(GET library 1 package)
  list(GET library 2 prefix)
  mavrino_loaded_dependency(${soname} ${package} "${${prefix}_LIBRARY_DIRS}" depends)
  list(APPEND MAVRINO_LOADED_DEPENDS "${depends}")
endforeach()
list(JOIN MAVRINO_LOADED_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-bsd | lpr")
include(CPack)
