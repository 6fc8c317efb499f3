#include "win32/ansi_text.h"

#include <vector>

#include "win32/kernel32_text.h"

namespace tkwin {

std::string AnsiToUtf8(const char* ansi) {
  if (ansi == nullptr || *ansi == 0) return {};
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  if (units <= 0) return {};
  std::vector<char16_t> wide(static_cast<size_t>(units));
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(bytes - 1));  // drop the terminator
  return utf8;
}

}  // namespace tkwin
