# The Debian package: cpack -G DEB in the build directory. The runtime libraries of each program
# come from dpkg-shlibdeps; the window's fonts are named, since no program links them.
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VENDOR "The Korvex authors")
set(CPACK_PACKAGE_CONTACT "The Korvex authors <korvex@korvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen program menu and personal scheduler")
set(CPACK_PACKAGE_DESCRIPTION
  "Fourteen pages of programs started by a key or a click, today's and tomorrow's schedule with\nalarms, a month calendar, holidays, memos and maxims, in a terminal or a pixel-exact window.\nThe data are plain Shift-JIS text files in one directory.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unifont, xfonts-shinonome")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libnotify-bin")
include(CPack)
