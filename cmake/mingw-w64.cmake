# Cross-compiling the Windows modules with Debian's mingw-w64 (posix thread model), against the
# real Win32 and GDI+ headers and import libraries of the mingw-w64 packages. The two toolchain
# files beside this one name the target: mingw-w64-x86_64.cmake (the x64 modules) and
# mingw-w64-i686.cmake (the x86 Nullet); they set TK_MINGW_TRIPLE and include this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TK_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${TK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TK_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${TK_MINGW_TRIPLE}-dlltool)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ run-times (libgcc, libstdc++, winpthread) and zlib are linked into each module:
# the host provides none of them, and a module must load with nothing beside it but the system's
# DLLs and the host's own Quimbal.dll.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# zlib's static library rather than the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
