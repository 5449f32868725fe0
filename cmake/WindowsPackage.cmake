# Packaging votelist.exe for Windows:
#
#   cd build-win && cpack -G ZIP
#
# makes votelist-<version>-win64.zip: votelist.exe, README.md, LICENSE and
# the manual as plain text (votelist.txt), formatted here from docs/votelist.1
# with man-db and groff, since Windows has no man.
set(manual_page_source ${PROJECT_SOURCE_DIR}/docs/votelist.1)
set(manual_text ${PROJECT_BINARY_DIR}/votelist.txt)
find_program(MAN_PROGRAM man)
find_program(COL_PROGRAM col)
if(NOT MAN_PROGRAM OR NOT COL_PROGRAM)
  message(FATAL_ERROR "The Windows package's manual needs man and col: install the Debian "
                      "packages man-db, groff-base and bsdextrautils")
endif()
# col -bx: the formatter's overstrikes and tabs become plain characters.
add_custom_command(OUTPUT ${manual_text}
  COMMAND sh -c "MANWIDTH=80 LC_ALL=C.UTF-8 \"$1\" -l \"$2\" | \"$3\" -bx >\"$4\""
          sh ${MAN_PROGRAM} ${manual_page_source} ${COL_PROGRAM} ${manual_text}
  DEPENDS ${manual_page_source}
  COMMENT "Formatting the manual as plain text"
  VERBATIM)
add_custom_target(votelist_manual_text ALL DEPENDS ${manual_text})

# Only these go into the package: the other install rules are the POSIX
# tree's (the gzipped manual page).
install(TARGETS votelist RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${manual_text}
        DESTINATION . COMPONENT windows)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME votelist)
set(CPACK_PACKAGE_VENDOR "votelist developers")
set(CPACK_PACKAGE_FILE_NAME votelist-${PROJECT_VERSION}-win64)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};votelist;windows;/")
set(CPACK_STRIP_FILES ON)
include(CPack)
