# add_gzipped_copy(TARGET SOURCE OUTPUT): builds OUTPUT (ending in .gz) from
# SOURCE as Debian compresses manual pages and changelogs, with gzip -9n: -n
# keeps the file name and time stamp out of the archive, so the same source
# always gives the same bytes. TARGET is part of the default build.
find_program(GZIP_PROGRAM gzip REQUIRED)

function(add_gzipped_copy target source output)
  string(REGEX REPLACE "\\.gz$" "" copy ${output})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
