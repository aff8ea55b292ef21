# Cross-building the programs for 64-bit Windows with MinGW-w64 (Debian package
# g++-mingw-w64-x86-64), and running what is built under Wine (Debian package wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compilers with POSIX threads: GoogleTest needs std::mutex, which GCC 12's
# Win32 thread model (the plain x86_64-w64-mingw32-g++ on Debian) does not have.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers only from the cross compiler's own tree; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, winpthread) goes into each .exe, which then
# needs no DLL beyond the system's own KERNEL32.dll and msvcrt.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and gtest_discover_tests run the Windows programs through Wine, in a Wine
# prefix of the build's own, made on first use.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${CMAKE_BINARY_DIR}/wine-prefix")

# Wine shows the build machine's file system as drive Z:, so an absolute path of the
# build machine becomes a Windows path with this in front.
set(CROSSCOMPILING_HOST_DRIVE "Z:")
