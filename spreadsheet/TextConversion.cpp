#include "TextConversion.h"

#include <climits>
#include <vector>

#include "portable/WideText.h"
#include "win32/kernel32_text.h"

namespace tabrel {

std::string Utf16ToUtf8(const std::u16string& text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
  const int units = static_cast<int>(text.size());
  const auto* wide = tkport::AsWCHAR(text.data());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide, units, buffer.data(), length, nullptr, nullptr) <= 0)
    return {};
  return std::string(buffer.data());  // up to the first NUL
}

std::u16string Utf8ToUtf16(const std::string& text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
  const int bytes = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
  if (length <= 0) return {};
  std::vector<char16_t> buffer(static_cast<size_t>(length) + 1, u'\0');
  auto* wide = tkport::AsWCHAR(buffer.data());
  if (MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide, length) <= 0) return {};
  return std::u16string(buffer.data());  // up to the first NUL
}

}  // namespace tabrel
