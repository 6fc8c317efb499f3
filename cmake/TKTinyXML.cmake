# tk_tinyxml: TinyXML for a Windows build, compiled with the modules from Debian's source package,
# which `./build.sh windows` unpacks with Debian's patches into TK_TINYXML_SOURCE_DIR (the build
# tree; nothing of it is committed). Debian's patches make it the STL build, as Linux links it.
set(TK_TINYXML_SOURCE_DIR "" CACHE PATH "TinyXML's unpacked Debian source package")
if(NOT EXISTS "${TK_TINYXML_SOURCE_DIR}/tinyxml.h")
  message(FATAL_ERROR "TinyXML's source is not in '${TK_TINYXML_SOURCE_DIR}': "
                      "./build.sh windows fetches it with apt-get source")
endif()
add_library(tk_tinyxml STATIC
  ${TK_TINYXML_SOURCE_DIR}/tinyxml.cpp
  ${TK_TINYXML_SOURCE_DIR}/tinyxmlerror.cpp
  ${TK_TINYXML_SOURCE_DIR}/tinyxmlparser.cpp
  ${TK_TINYXML_SOURCE_DIR}/tinystr.cpp)
# Its headers are the system's, as Debian's package is on Linux: included with <tinyxml.h>, and
# its warnings are not ours.
target_include_directories(tk_tinyxml SYSTEM PUBLIC ${TK_TINYXML_SOURCE_DIR})
target_compile_definitions(tk_tinyxml PUBLIC TIXML_USE_STL)
target_compile_options(tk_tinyxml PRIVATE -w)
