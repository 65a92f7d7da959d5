# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# g++-mingw-w64-x86-64-posix). Programs are stripped. The window and its tests use the C++
# runtime DLLs that the Qt DLLs use (one runtime in the process); the headless tools are linked
# statically (cmake/WindowsRuntime.cmake).
#
# The window's tree chains this file after the Windows build kit's Qt toolchain file:
#   -DCMAKE_TOOLCHAIN_FILE=<kit>/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTORI_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTORI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTORI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTORI_MINGW_TRIPLE}-windres)

# Libraries and packages come from the toolchain's own root only (and the kit's, which Qt's
# toolchain file adds), never from the build machine's /usr; programs (ninja, the emulator)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTORI_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-s")

# Tests run under Wine when it is there (CTest puts the emulator before each test program).
find_program(VANTORI_WINE wine)
if(VANTORI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTORI_WINE})
endif()

# -O2 as the Linux trees build: g++ 12 at -O3 warns of an overlap inside std::string's own
# copy (-Wrestrict, a false alarm) that would stop a -Werror build.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build")
