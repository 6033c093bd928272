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
install(FILES doc/mavrino.1 doc/htmstrip.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md doc/mavrino.cfg DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user's guide, when the tree has one; looked for at install time.
install(FILES MAVRINO.TXT DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mavrino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "MAVRINO developers <mavrino-developers@localhost>")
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
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-bsd | lpr")
include(CPack)
