# Cross-builds for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake -DORVCFG_BUILD_GUI=OFF
# The posix flavour of the compiler is the one whose C++ library has std::thread and std::mutex. The runtime
# is linked in statically, so the executables run on a bare Windows (or Wine) without any DLL beside them.
# When Wine is installed, the test programs run under it (ctest, and GoogleTest's test discovery).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVCFG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVCFG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVCFG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVCFG_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVCFG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian 12 keeps the 64-bit loader out of the PATH.
find_program(ORVCFG_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORVCFG_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVCFG_WINE})
endif()
