# Cross-building for 64-bit ARM (Debian's arm64) with clang; the programs run
# under qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(votelist_cross_triplet aarch64-linux-gnu)
set(votelist_cross_qemu qemu-aarch64-static)
set(VOTELIST_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
