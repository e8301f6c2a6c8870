# Install rules and the Debian package.
#
#   cmake --install build --prefix /usr/local    puts bin/zorve, bin/zorve-scan, bin/zorve-compile,
#                                                bin/zorve-batch, bin/zorve-utf8 and their pages
#                                                in share/man/man1
#   cpack --config build/CPackConfig.cmake -G DEB   builds zorve_<version>_<arch>.deb
include(GNUInstallDirs)

# The programs themselves: add_zorve_program (cmake/programs.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/man/zorve.1 ${PROJECT_SOURCE_DIR}/man/zorve-scan.1
              ${PROJECT_SOURCE_DIR}/man/zorve-batch.1 ${PROJECT_SOURCE_DIR}/man/zorve-compile.1
              ${PROJECT_SOURCE_DIR}/man/zorve-utf8.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME zorve)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "filter for bulletin-board screen files (Ansi, oAnsi, OECC)")
set(CPACK_PACKAGE_DESCRIPTION
  "Converts screen files between Ansi and oAnsi, writes oAnsi as OECC text,\npreviews oAnsi on an ANSI terminal and runs oAnsi display files as the\nboard would. zorve-scan tells what a pack of ANSI art holds before it goes\non the board, and zorve-batch converts a whole tree of it. zorve-compile\nturns screens written as OECC text into display files, and zorve-utf8\nshows the PC screen's characters as UTF-8 in pipes.")
# The project has no mail domain of its own; .invalid is the name reserved for
# addresses that reach no one (RFC 6761), so it stands for no organisation.
set(CPACK_PACKAGE_CONTACT "ZORVE developers <zorve@zorve.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The copyright file, the changelog, the compressed manual page: Debian's
# layout for the package only, so that a plain install stays as it is.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/package.cmake)
set(CPACK_ZORVE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZORVE_STATIC_PIE ${ZORVE_LINKED_STATIC_PIE})
# The programs need nothing beyond the C library, and the C++ runtime where
# they are linked dynamically. Linked as static PIEs they hold both, and the
# package names the C library, for which they were built, which every system
# has (and which keeps cpack from warning of a package with no dependencies);
# otherwise dpkg-shlibdeps finds the packages of what they load, and a fixed
# list stands in where it is not there.
find_program(ZORVE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZORVE_LINKED_STATIC_PIE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
elseif(ZORVE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
