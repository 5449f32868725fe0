# Cross-building for 32-bit PowerPC, a big-endian 32-bit machine (Debian's
# powerpc port), with clang; the programs run under qemu-user. See
# ClangCrossLinux.cmake for the packages.
#
#   cmake -S . -B build-powerpc -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake -DVOTELIST_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(votelist_cross_triplet powerpc-linux-gnu)
set(votelist_cross_qemu qemu-ppc-static)
# The secure PLT, as Debian's own powerpc programs have: clang's default is
# the old one, which the dynamic linker writes code into, in a segment that
# is writable and executable both.
set(votelist_cross_flags -msecure-plt)
set(VOTELIST_DEBIAN_ARCHITECTURE powerpc)
include(${CMAKE_CURRENT_LIST_DIR}/ClangCrossLinux.cmake)
