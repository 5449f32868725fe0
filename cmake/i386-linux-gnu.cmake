# Building votelist and everything else for 32-bit x86 (i386) on an x86-64
# Debian, with its multilib g++ (packages gcc-multilib and g++-multilib) and
# Debian's own i386 GoogleTest and libvterm (multiarch: after
# `dpkg --add-architecture i386`, libgtest-dev:i386 libgmock-dev:i386
# libvterm-dev:i386):
#
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux-gnu.cmake -DVOTELIST_TESTS=ON
#
# The x86-64 kernel runs i386 programs itself, so this is no cross build:
# ctest and GoogleTest's test discovery run the programs as they are.
set(VOTELIST_DEBIAN_ARCHITECTURE i386)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
# Debian's i386 libraries are in the multiarch directory, which -m32 alone
# does not search (it has the multilib's /usr/lib32).
set(i386_libraries /usr/lib/i386-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -L${i386_libraries}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32 -L${i386_libraries}")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# Nothing of x86-64 may be found for it: not a library, not a package's files.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
# pkg-config's files for i386 only.
set(ENV{PKG_CONFIG_LIBDIR} ${i386_libraries}/pkgconfig:/usr/share/pkgconfig)
