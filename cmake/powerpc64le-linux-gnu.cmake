# Cross-building for 64-bit little-endian POWER (Debian's ppc64el,
# POWER8) with clang; the programs run under
# qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc64le-linux-gnu.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(votelist_cross_triplet powerpc64le-linux-gnu)
set(votelist_cross_qemu qemu-ppc64le-static)
set(votelist_cross_flags "-mcpu=power8")
set(VOTELIST_DEBIAN_ARCHITECTURE ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
