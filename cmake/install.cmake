# Install rules and the Debian package.
#
#   cmake --install build --prefix /usr/local    puts bin/zorve and share/man/man1/zorve.1
#   cpack --config build/CPackConfig.cmake -G DEB   builds zorve_<version>_<arch>.deb
include(GNUInstallDirs)

install(TARGETS zorve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/zorve.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME zorve)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "filter for bulletin-board screen files (Ansi, oAnsi, OECC)")
set(CPACK_PACKAGE_DESCRIPTION
  "Converts screen files between Ansi and oAnsi, writes oAnsi as OECC text,\n previews oAnsi on an ANSI terminal and runs oAnsi display files as the board would.")
set(CPACK_PACKAGE_CONTACT "ZORVE developers <zorve@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The binary needs only the C and C++ runtime; dpkg-shlibdeps finds their
# packages when it is there, and a fixed list stands in when it is not.
find_program(ZORVE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZORVE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
