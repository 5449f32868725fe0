# Cross-building votelist.exe for 64-bit Windows with Debian's mingw-w64
# (packages g++-mingw-w64-x86-64-posix and mingw-w64-x86-64-dev):
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The programs run here under wine (packages wine and wine64) through
# wine-run.sh, so ctest and GoogleTest's test discovery work as they do in a
# native build. The wine prefix lives in the build tree, never in ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
# The posix flavour: its libstdc++ has std::thread and the other C++20 parts
# the tests use.
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
# GoogleTest's project asks for C as well.
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own libraries go into the .exe, so that it imports only the
# DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR
    sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
