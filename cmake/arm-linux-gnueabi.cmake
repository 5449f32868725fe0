# Cross-building for 32-bit ARM with software floating point (Debian's
# armel, for the ARMv5TE) with clang; the programs run under qemu-user. See
# ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-armel -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR arm)
set(votelist_cross_triplet arm-linux-gnueabi)
set(votelist_cross_qemu qemu-arm-static)
set(votelist_cross_flags -march=armv5te)
set(VOTELIST_DEBIAN_ARCHITECTURE armel)
# The ARMv5TE has no atomic instructions: clang calls libatomic for the
# std::atomic that GoogleTest and the tests use. The program uses none.
set(votelist_test_libraries atomic)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
