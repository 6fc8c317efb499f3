// Fuzz target of the date popup's colour list ('caco'): any text, read as UTF-8 after a first
// byte that picks the colour flag, is split at its vertical bars and each piece read as a colour
// without a crash; every colour is then its piece's colour or its default, and the list written
// again reads back to the same colours. The text itself also goes through ParseColor whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Framework/UString.h"
#include "area/popups/VNDatePopColors.h"
#include "core/RWColor.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool colorFlag = (data[0] & 1) != 0;
  const std::string utf8(reinterpret_cast<const char*>(data + 1), size - 1);
  uint32_t whole = 0;
  ParseColor(whole, utf8.c_str());

  XF::UString text;
  text.SetUTF8(utf8.data(), static_cast<int32_t>(utf8.size()));
  const uint32_t* defaults = DefaultDatePopColors(colorFlag);
  uint32_t colors[kDatePopColorCount];
  ReadDatePopColors(text.Data(), text.Length(), defaults, colors);

  // Each colour is its piece's colour when the piece is one, else the default.
  int32_t start = 0;
  for (int piece = 0; piece < kDatePopColorCount; ++piece) {
    int32_t end = start;
    while (end < text.Length() && text.Data()[end] != u'|') ++end;
    const bool exists = start <= text.Length() && text.Length() > 0;
    std::u16string part = exists ? std::u16string(text.Data() + start, text.Data() + end) : std::u16string();
    uint32_t expected = defaults[piece];
    uint32_t parsed = 0;
    if (!part.empty() && ParseColorUTF16(parsed, part.c_str())) expected = parsed;
    Check(colors[piece] == expected, "a colour is neither its piece's nor its default");
    start = end + 1;
  }

  const XF::UString written = DatePopColorsText(colors);
  uint32_t again[kDatePopColorCount];
  ReadDatePopColors(written.Data(), written.Length(), DefaultDatePopColors(!colorFlag), again);
  for (int i = 0; i < kDatePopColorCount; ++i) Check(again[i] == colors[i], "the written list reads back differently");
  return 0;
}
