// UTF-16 text is char16_t throughout this code. The Win32 wide functions take WCHAR, which is
// wchar_t on Windows (16 bits there: the same units) and char16_t in the Linux stand-ins. A
// buffer is handed to them through AsWCHAR, which only changes the pointer's type.
#pragma once

namespace tkport {

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t), "WCHAR is a UTF-16 unit on Windows");
using SystemWCHAR = wchar_t;
#else
using SystemWCHAR = char16_t;
#endif

inline SystemWCHAR* AsWCHAR(char16_t* text) { return reinterpret_cast<SystemWCHAR*>(text); }
inline const SystemWCHAR* AsWCHAR(const char16_t* text) {
  return reinterpret_cast<const SystemWCHAR*>(text);
}

}  // namespace tkport
