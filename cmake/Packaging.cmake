# The Debian package (make package): the program, its engine library and its skin in
# /usr/lib/purgavia (the program finds both beside itself), /usr/bin/purgavia linking to
# it, a desktop entry that starts the web pages, and a man page made by help2man from the
# program's own --help and --version, so that both say the same.

include(GNUInstallDirs)

set(PGV_PACKAGE_DIR lib/purgavia)
install(TARGETS purgavia RUNTIME DESTINATION ${PGV_PACKAGE_DIR})
install(TARGETS PGVX LIBRARY DESTINATION ${PGV_PACKAGE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/skin/ DESTINATION ${PGV_PACKAGE_DIR}/skin PATTERN ".*" EXCLUDE)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${PGV_PACKAGE_DIR}/purgavia \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/purgavia\" SYMBOLIC)")
install(FILES ${CMAKE_SOURCE_DIR}/cmake/purgavia.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/skin/web/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME purgavia.svg)

find_program(PGV_HELP2MAN help2man)
if(PGV_HELP2MAN)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/purgavia.1.gz
    COMMAND ${PGV_HELP2MAN} --no-info --section=1
            "--name=privacy and system cleaner for Windows XP machines and Wine prefixes"
            --output=${CMAKE_BINARY_DIR}/purgavia.1 $<TARGET_FILE:purgavia>
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/purgavia.1
    DEPENDS purgavia ${CMAKE_SOURCE_DIR}/shell/CommandLine.h
    VERBATIM)
  add_custom_target(pgv_man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/purgavia.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/purgavia.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME purgavia)
set(CPACK_PACKAGE_VENDOR "Purgavia")
set(CPACK_PACKAGE_CONTACT "Purgavia developers <purgavia@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "privacy and system cleaner for Windows XP machines and Wine prefixes")
set(CPACK_PACKAGE_DESCRIPTION "Purgavia removes the traces that browsers, messengers, Office and Windows leave in a
Wine prefix or a Windows XP machine folder: caches, cookies, histories, recently used
lists, temporary files, the recycle bin. It shreds files, cleans dangling registry
entries with restorable backups, and cleans a profile's choices unattended from the
command line (purgavia clean).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
