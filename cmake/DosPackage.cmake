# Packaging votelist.com for DOS:
#
#   cd build-dos && cpack -G ZIP
#
# makes votelist-<version>-dos.zip, its files at the top as a board's upload
# has them: VOTELIST.COM, its manual for the sysop at the DOS prompt
# (VOTELIST.TXT, from packaging/dos/VOTELIST.TXT.in: what it needs, the
# keys, ERRORLEVEL and the failure report under DOS), LICENSE and
# FILE_ID.DIZ, the description a board shows for an upload (at most 10 lines
# of 45 characters). The texts have DOS's CR LF line ends, and the manual's
# lines are at most 79 columns, so that none fills a row of the PC's screen.
set(manual_text ${PROJECT_BINARY_DIR}/VOTELIST.TXT)
configure_file(${PROJECT_SOURCE_DIR}/packaging/dos/VOTELIST.TXT.in ${manual_text} @ONLY
               NEWLINE_STYLE CRLF)

set(description ${PROJECT_BINARY_DIR}/FILE_ID.DIZ)
configure_file(${PROJECT_SOURCE_DIR}/packaging/dos/FILE_ID.DIZ.in ${description} @ONLY
               NEWLINE_STYLE CRLF)
set(license ${PROJECT_BINARY_DIR}/LICENSE)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${license} @ONLY NEWLINE_STYLE CRLF)

install(PROGRAMS ${PROJECT_BINARY_DIR}/votelist.com DESTINATION . RENAME VOTELIST.COM COMPONENT dos)
install(FILES ${manual_text} ${license} ${description} DESTINATION . COMPONENT dos)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME votelist)
set(CPACK_PACKAGE_VENDOR "votelist developers")
set(CPACK_PACKAGE_FILE_NAME votelist-${PROJECT_VERSION}-dos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};votelist;dos;/")
include(CPack)
