# Packaging votelist.com for DOS:
#
#   cd build-dos && cpack -G ZIP
#
# makes votelist-<version>-dos.zip, its files at the top as a board's upload
# has them: VOTELIST.COM, the manual as plain text (VOTELIST.TXT), LICENSE
# and FILE_ID.DIZ, the description a board shows for an upload (at most 10
# lines of 45 characters). The texts have DOS's CR LF line ends; the manual
# is formatted here from docs/votelist.1 with man-db and groff, in ASCII and
# 79 columns, so that no line fills a row of the PC's screen.
set(manual_page_source ${PROJECT_SOURCE_DIR}/docs/votelist.1)
set(manual_text ${PROJECT_BINARY_DIR}/VOTELIST.TXT)
find_program(MAN_PROGRAM man)
find_program(COL_PROGRAM col)
if(NOT MAN_PROGRAM OR NOT COL_PROGRAM)
  message(FATAL_ERROR "The DOS package's manual needs man and col: install the Debian "
                      "packages man-db, groff-base and bsdextrautils")
endif()
# col -bx: the formatter's overstrikes and tabs become plain characters.
add_custom_command(OUTPUT ${manual_text}
  COMMAND sh -c "MANWIDTH=79 LC_ALL=C \"$1\" -l \"$2\" | \"$3\" -bx | sed 's/$/\\r/' >\"$4\""
          sh ${MAN_PROGRAM} ${manual_page_source} ${COL_PROGRAM} ${manual_text}
  DEPENDS ${manual_page_source}
  COMMENT "Formatting the manual as DOS text"
  VERBATIM)
add_custom_target(votelist_manual_text ALL DEPENDS ${manual_text})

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
