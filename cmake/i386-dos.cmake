# Building votelist.com for DOS on the PC with Debian's g++ (packages
# gcc-multilib and g++-multilib):
#
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/i386-dos.cmake -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-dos            # build-dos/votelist.com
#
# g++ -m16 writes 32-bit code with the prefixes that make it run in the
# 386's real mode: a tiny-model program in one 64 KiB segment, as a .COM
# file. The code runs on a 386 or later; -march=i386 keeps out the later
# instructions (CMOV, SSE) that gcc would otherwise use and that DOSBox
# 0.74 does not run. Nothing of the C or C++ runtime is linked, not even the
# multilib libgcc (32-bit code that hangs in real mode): src/app/dos/ has
# the start-up code and the few functions gcc calls by itself.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(VOTELIST_DOS ON)

# The compiler check only compiles: a program of its would have no start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -Os for every build type: size is what counts in 64 KiB. Sections of their
# own for every function and object, so that --gc-sections drops the unused.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie \
-fno-stack-protector -fcf-protection=none -fno-threadsafe-statics -fno-asynchronous-unwind-tables \
-ffunction-sections -fdata-sections -DVOTELIST_DOS")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-g -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_DEBUG "-g" CACHE STRING "")

# The linker script lays the program out as a .COM: code from offset 0x100,
# then data, .bss and the stack, all in the one segment (cmake/DosBuild.cmake
# copies the linked bytes into the .COM).
set(VOTELIST_DOS_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/i386-dos.ld)
# The ELF file it makes is only read by objcopy: one segment that is
# written, read and run, as a .COM is, and no build ID.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-nostdlib -static -Wl,--gc-sections -Wl,-T,${VOTELIST_DOS_LINKER_SCRIPT} \
-Wl,--no-warn-rwx-segments -Wl,--build-id=none")
