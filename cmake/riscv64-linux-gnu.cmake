# Cross-building for 64-bit RISC-V (Debian's riscv64, RV64GC; clang's
# default for the triplet) with clang; the programs run under
# qemu-user. See ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/riscv64-linux-gnu.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(votelist_cross_triplet riscv64-linux-gnu)
set(votelist_cross_qemu qemu-riscv64-static)
set(VOTELIST_DEBIAN_ARCHITECTURE riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
