# Cross-building for s390x, a big-endian machine, with clang; the programs run
# under qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(votelist_cross_triplet s390x-linux-gnu)
set(votelist_cross_qemu qemu-s390x-static)
set(VOTELIST_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
