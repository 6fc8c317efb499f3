// Text in the ANSI code page that goes to the operating system (paths, command lines): Linux
// takes UTF-8, so it is converted at that boundary.
#pragma once

#include <string>

namespace tkwin {

// The 0-terminated ANSI (code page 1252) text as UTF-8.
std::string AnsiToUtf8(const char* ansi);

}  // namespace tkwin
