// KERNEL32's module file names. Modules are ELF shared objects here, and a module handle is an
// address inside its module (what the plug-ins keep from their load hook), so the stand-in finds
// the file with dladdr; a null handle names the program itself.
#pragma once

#include "win32/win32_types.h"

using HMODULE = HINSTANCE;

// Reasons of a module's load hook (DllMain).
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

extern "C" {

// Writes the module's full path (UTF-16, 0-terminated) and answers its length in units. A path
// longer than size - 1 units is cut to size - 1 units and size is answered, as the platform
// does. 0 when the handle lies in no module or size is 0.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

}  // extern "C"
