# cmake -DPROGRAM=file.com -DMAP=file.map -P DosProgramSize.cmake
#
# Prints the size of a .COM built with i386-dos.ld and how much of its one
# 64 KiB segment it takes with its .bss and stack, from the linker's map;
# fails past the segment (the linker script's own check stops the link first).
file(SIZE ${PROGRAM} file_bytes)
file(STRINGS ${MAP} stack_top_line REGEX "^ +0x[0-9a-f]+ +__stack_top = ")
if(NOT stack_top_line MATCHES "0x([0-9a-f]+)")
  message(FATAL_ERROR "${MAP}: no __stack_top")
endif()
math(EXPR segment_bytes "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
get_filename_component(name ${PROGRAM} NAME)
message(STATUS "${name}: ${file_bytes} bytes; with the PSP, .bss and stack "
               "${segment_bytes} of the segment's 65536")
if(segment_bytes GREATER 65536)
  message(FATAL_ERROR "${name} does not fit in 64 KiB")
endif()
