# Building with clang and LLVM's C++ library, libc++, as macOS and FreeBSD
# build C++: it is stricter than libstdc++ about what each header brings in,
# and lacks libstdc++'s extensions. Debian's packages clang, libc++-14-dev
# and libc++abi-14-dev; with the tests, GoogleTest is built from Debian's
# sources (package googletest) against libc++ too, as Debian's own
# libgtest is built against libstdc++.
#
#   cmake -S . -B build-libc++ -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libc++.cmake -DVOTELIST_TESTS=ON
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -stdlib=libc++)
set(VOTELIST_GOOGLETEST_FROM_SOURCE ON CACHE BOOL "GoogleTest built against libc++")
