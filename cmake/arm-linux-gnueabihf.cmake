# Cross-building for 32-bit ARM with hardware floating point (Debian's
# armhf: ARMv7-A, VFPv3-D16, Thumb-2) with clang; the programs run under
# qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR arm)
set(votelist_cross_triplet arm-linux-gnueabihf)
set(votelist_cross_qemu qemu-arm-static)
set(votelist_cross_flags "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")
set(VOTELIST_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
