# What the clang cross builds for another Debian architecture share; the
# toolchain file of each architecture sets votelist_cross_triplet,
# votelist_cross_qemu, VOTELIST_DEBIAN_ARCHITECTURE (the Debian package's)
# and CMAKE_SYSTEM_PROCESSOR, then includes this.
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

set(CMAKE_FIND_ROOT_PATH /usr/${votelist_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR
    env QEMU_LD_PREFIX=/usr/${votelist_cross_triplet} ${votelist_cross_qemu})
