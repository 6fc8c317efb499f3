# Toolchain of the Windows x64 modules (preset windows).
set(TK_MINGW_TRIPLE x86_64-w64-mingw32)
set(TK_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
