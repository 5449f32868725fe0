# What the clang cross builds for another Debian architecture share; the
# toolchain file of each architecture sets votelist_cross_triplet,
# votelist_cross_qemu, VOTELIST_DEBIAN_ARCHITECTURE (the Debian package's),
# CMAKE_SYSTEM_PROCESSOR and, where clang's default for the triplet is not
# the machine Debian builds for, votelist_cross_flags (-march and the like),
# then includes this.
#
# Debian's gcc cross compilers cannot be installed beside gcc-multilib, which
# the DOS build needs; clang 14 can, with the target's binutils and the cross
# packages of its C and C++ libraries (binutils-<triplet>,
# libc6-dev-<arch>-cross, libstdc++-12-dev-<arch>-cross), which it finds in
# /usr/<triplet> by itself. The programs run under qemu-user (package
# qemu-user-static); with no binfmt_misc here, ctest and GoogleTest's test
# discovery start them through it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${votelist_cross_triplet})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${votelist_cross_triplet})
if(DEFINED votelist_cross_flags)
  set(CMAKE_C_FLAGS_INIT ${votelist_cross_flags})
  set(CMAKE_CXX_FLAGS_INIT ${votelist_cross_flags})
endif()
# The C library's start files are the target's: for a 32-bit PowerPC
# clang looks in lib32 first, which gcc-multilib fills with i386's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -B/usr/${votelist_cross_triplet}/lib)

set(CMAKE_FIND_ROOT_PATH /usr/${votelist_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR
    env QEMU_LD_PREFIX=/usr/${votelist_cross_triplet} ${votelist_cross_qemu})
