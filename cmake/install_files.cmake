# What an installation holds beside the programs: the manual pages (their headers carry the
# project's version and release date), the desktop entry and its icon, the licence and history.
set(KORVEX_MAN_PAGES doc/korvex.1 doc/kv.1 doc/korvex-files.5)
foreach(page ${KORVEX_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  configure_file(${PROJECT_SOURCE_DIR}/${page} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/doc/korvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is the menu's own clock, cut from a headless dump (tools/make_icon.py).
install(FILES ${PROJECT_SOURCE_DIR}/doc/korvex.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
# A Debian package names its licence file "copyright".
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
