// GetModuleFileNameW over dladdr (and /proc/self/exe for the program itself).
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "win32/kernel32_module.h"
#include "win32/kernel32_text.h"

namespace {

// The full path of the object that holds address, or of the program for null; empty when none.
std::string ModulePath(const void* address) {
  if (address == nullptr) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == 0) return {};
  char* resolved = realpath(info.dli_fname, nullptr);
  std::string path = resolved != nullptr ? resolved : info.dli_fname;
  free(resolved);
  return path;
}

}  // namespace

extern "C" DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::string path = ModulePath(module);
  if (path.empty()) {
    buffer[0] = 0;
    return 0;
  }
  const int units = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (units <= 0) {
    buffer[0] = 0;
    return 0;
  }
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), &wide[0], units);
  const DWORD length = static_cast<DWORD>(units);
  const DWORD copied = length < size ? length : size - 1;
  wide.copy(buffer, copied);
  buffer[copied] = 0;
  return length < size ? length : size;
}
