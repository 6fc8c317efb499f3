#include "portable/Modules.h"

#ifdef _WIN32
#include <windows.h>

#include "utf/Codec.h"
#else
#include <dlfcn.h>
#endif

namespace tkport {

#ifdef _WIN32

void* LoadModule(const std::string& path, std::string* why) {
  std::u16string units;
  if (!tkutf::ToUtf16Strict(path, units)) {
    if (why != nullptr) *why = "the path is not UTF-8";
    return nullptr;
  }
  std::wstring wide(units.begin(), units.end());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';  // the loader takes backslashes only
  // The module's own folder is searched first for the DLLs it imports, as for a host's plug-in;
  // the loader does so only for a full path (with its drive).
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length != 0) {
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written != 0 && written < length) wide.assign(full.c_str(), written);
  }
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr && why != nullptr)
    *why = "LoadLibrary failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}

void* ModuleSymbol(void* module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(void* module) {
  if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}

#else

void* LoadModule(const std::string& path, std::string* why) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr && why != nullptr) {
    const char* error = dlerror();
    *why = error != nullptr ? error : "dlopen failed";
  }
  return module;
}

void* ModuleSymbol(void* module, const char* name) {
  return module != nullptr ? dlsym(module, name) : nullptr;
}

void UnloadModule(void* module) {
  if (module != nullptr) dlclose(module);
}

#endif

}  // namespace tkport
