# Linux: `cmake --install` puts the program in bin/ and its man page in share/man/man1/;
# CPack makes a .deb of the same files (the "deb" preset: cmake --workflow --preset deb).

# The man page is printed by make_man from man/quorvane.1.in, the program's own tables of
# failure codes and locations and the example program examples/make_area.py, so it cannot
# disagree with the program or with the example that the tests run.
add_executable(make_man tools/make_man.cpp)
target_link_libraries(make_man PRIVATE quorvane_core)
set(quorvane_man_page ${PROJECT_BINARY_DIR}/quorvane.1)
add_custom_command(
  OUTPUT ${quorvane_man_page}
  COMMAND make_man ${PROJECT_SOURCE_DIR}/man/quorvane.1.in ${PROJECT_VERSION}
          ${PROJECT_SOURCE_DIR}/examples/make_area.py > ${quorvane_man_page}
  DEPENDS make_man ${PROJECT_SOURCE_DIR}/man/quorvane.1.in ${PROJECT_SOURCE_DIR}/examples/make_area.py
  COMMENT "Writing the man page quorvane.1"
  VERBATIM)
# Installed compressed, as Debian's rules want (man reads it all the same).
set(quorvane_man_page_gz ${PROJECT_BINARY_DIR}/quorvane.1.gz)
add_custom_command(
  OUTPUT ${quorvane_man_page_gz}
  COMMAND gzip -9 -n -c ${quorvane_man_page} > ${quorvane_man_page_gz}
  DEPENDS ${quorvane_man_page}
  COMMENT "Compressing the man page"
  VERBATIM)
set(quorvane_changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${quorvane_changelog_gz}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/debian/changelog > ${quorvane_changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${quorvane_man_page} ${quorvane_man_page_gz}
                                       ${quorvane_changelog_gz})
if(TARGET quorvane_tests)  # the e2e tests read the man page (tests/man_test.cpp)
  add_dependencies(quorvane_tests man_page)
  target_compile_definitions(quorvane_tests PRIVATE QUORVANE_MAN_PAGE="${quorvane_man_page}"
                                                    QUORVANE_VERSION="${PROJECT_VERSION}")
endif()

include(GNUInstallDirs)
install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${quorvane_man_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's rules: the copyright file and a changelog in the package's documentation.
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${quorvane_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "quorvane")
set(CPACK_PACKAGE_CONTACT "quorvane maintainers <maintainers@quorvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "list the systems that post to a bulletin-board message area, and how often")
set(CPACK_PACKAGE_DESCRIPTION
    "quorvane examines one message area of a bulletin-board message base and\n\
lists which systems of the message networks (VirtualNET, WWIVnet, WWIVlink,\n\
and FidoNet through a gateway) post to it, and how often: sorted, on the\n\
screen and in quorvane.txt.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# libarchive is loaded when a node list comes in an archive, not linked: the package names it.
# SQLite likewise, when a run keeps a history (--history).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libarchive13, libsqlite3-0")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libc6 it was linked against (the C++ runtime is linked in)
# sort(1) comes with coreutils, an essential package, which a package does not name.
set(CPACK_STRIP_FILES ON)                    # the binary is shipped without its symbols
include(CPack)
