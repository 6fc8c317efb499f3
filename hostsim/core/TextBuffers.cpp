#include "TextBuffers.h"

#include <algorithm>

namespace hostsim {

namespace {
constexpr size_t kMaxUnits = 255;
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

std::u16string ReadTextBuffer(const char16_t (&buffer)[256]) {
  size_t n = 0;
  while (n < kMaxUnits && buffer[n] != 0) ++n;
  return std::u16string(buffer, n);
}

void WriteTextBuffer(char16_t (&buffer)[256], const std::u16string& text) {
  size_t n = std::min(text.size(), kMaxUnits);
  if (n < text.size() && n > 0 && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) --n;
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  buffer[n] = 0;
}

}  // namespace hostsim
