# Cross-building for 32-bit little-endian MIPS (Debian's mipsel,
# MIPS32r2) with clang; the programs run under
# qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-mipsel -DCMAKE_TOOLCHAIN_FILE=cmake/mipsel-linux-gnu.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR mips)
set(votelist_cross_triplet mipsel-linux-gnu)
set(votelist_cross_qemu qemu-mipsel-static)
set(votelist_cross_flags "-march=mips32r2")
set(VOTELIST_DEBIAN_ARCHITECTURE mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
