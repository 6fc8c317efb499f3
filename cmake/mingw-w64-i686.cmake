# Toolchain of the Windows x86 module Nullet (preset windows-x86).
set(TK_MINGW_TRIPLE i686-w64-mingw32)
set(TK_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
