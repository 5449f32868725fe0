# Cross-building for 64-bit little-endian MIPS (Debian's mips64el,
# MIPS64r2) with clang; the programs run under
# qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-mips64el -DCMAKE_TOOLCHAIN_FILE=cmake/mips64el-linux-gnuabi64.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(votelist_cross_triplet mips64el-linux-gnuabi64)
set(votelist_cross_qemu qemu-mips64el-static)
set(votelist_cross_flags "-march=mips64r2")
set(VOTELIST_DEBIAN_ARCHITECTURE mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
