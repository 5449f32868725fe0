# The DOS build (cmake/i386-dos.cmake): votelist.com and the runner of the
# DOS tests, and with VOTELIST_BENCH the DOS benchmark's programs; nothing
# else. The tools, the host's tests and the manual page belong to the host's
# build.

# g++ -m16 compiles with the 32-bit headers of the C and C++ libraries, from
# the multilib packages; without them the build would stop in the compiler
# on gnu/stubs-32.h. A failed look is not kept, so that the next configure,
# with the packages installed, looks again.
include(CheckIncludeFiles)
check_include_files("cstddef;cstdint;array" VOTELIST_DOS_HEADERS LANGUAGE CXX)
if(NOT VOTELIST_DOS_HEADERS)
  unset(VOTELIST_DOS_HEADERS CACHE)
  message(FATAL_ERROR "The DOS build needs the 32-bit headers for g++ -m16: install the Debian "
                      "packages gcc-multilib g++-multilib")
endif()

# add_dos_program(TARGET SOURCE...): TARGET.com (and the ELF file it is
# copied from, TARGET.elf) at the top of the build tree,
# with the start-up code and runtime of src/app/dos. Every build prints how
# much of the 64 KiB segment the program takes; the linker script fails the
# link when it would not fit.
function(add_dos_program target)
  add_executable(${target} ${ARGN} $<TARGET_OBJECTS:dos_runtime>)
  set(map ${PROJECT_BINARY_DIR}/${target}.map)
  set(program ${PROJECT_BINARY_DIR}/${target}.com)
  set_target_properties(${target} PROPERTIES
    SUFFIX .elf
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS ${VOTELIST_DOS_LINKER_SCRIPT})
  target_link_options(${target} PRIVATE -Wl,-Map,${map})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${program}
    BYPRODUCTS ${program}
    VERBATIM)
  # A target of its own, so that every build prints it, not only a link.
  add_custom_target(${target}_size ALL
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DMAP=${map}
            -P ${PROJECT_SOURCE_DIR}/cmake/DosProgramSize.cmake
    VERBATIM)
  add_dependencies(${target}_size ${target})
endfunction()

add_subdirectory(src/system)
add_subdirectory(src/votes)
add_subdirectory(src/console)
add_subdirectory(src/app)
add_subdirectory(tests/e2e/dos)
if(VOTELIST_BENCH)
  add_subdirectory(bench/dos)
endif()
include(cmake/DosPackage.cmake)
