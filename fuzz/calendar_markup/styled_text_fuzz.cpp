// Fuzz target of the box texts' styled-text markup and text flow. One input: a first byte of
// switches (wrap, markup, stop before a partial line, ellipsis mode, measure before drawing), a
// second byte for the box width and a third for the font size, then the text as UTF-8. The text
// goes through StripMarkup (its tag map must stay inside the text) and is laid out and drawn in a
// box on a composer with made-up metrics, measured and drawn again from the kept layout, without
// a crash, a leak or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Framework/UString.h"
#include "core/RWTFPrintText.h"
#include "core/TFMarkup.h"
#include "fake_composer.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Every tag stands inside the markup and inside the plain text, in order.
void CheckTagMap(const char16_t* markup, int32_t markupLength) {
  TagMap* map = nullptr;
  char16_t* plain = StripMarkup(markup, &map);
  if (plain == nullptr) {
    std::free(map);
    return;
  }
  int32_t plainLength = 0;
  while (plain[plainLength] != 0) ++plainLength;
  Check(map != nullptr, "a plain text came without its tag map");
  Check(map[0] >= 2 && (map[0] - 2) % 2 == 0, "the tag map's count is not 2 plus pairs");
  Check(map[1] == plainLength, "the tag map's plain length is not the plain text's");
  for (int32_t i = 2; i + 1 < map[0]; i += 2) {
    Check(map[i] >= 0 && map[i] <= markupLength, "a tag stands outside the markup");
    Check(map[i + 1] >= 0 && map[i + 1] <= plainLength, "a tag stands outside the plain text");
  }
  std::free(plain);
  std::free(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t switches = data[0];
  const double width = 4 + data[1];
  const double fontSize = 1 + (data[2] & 0x3F);
  XF::UString text;
  text.SetUTF8(reinterpret_cast<const char*>(data + 3), static_cast<int32_t>(size - 3));
  const char16_t* markup = text.Data();

  CheckTagMap(markup, text.Length());

  const bool wrap = (switches & 1) != 0;
  const bool useMarkup = (switches & 2) != 0;
  const bool stopBeforePartialLine = (switches & 4) != 0;
  const int ellipsisMode = (switches >> 3) & 3;
  const bool measureFirst = (switches & 0x20) != 0;

  composertest::FakeComposer composer;
  composertest::TestStyle style(fontSize);
  if (switches & 0x40) style.SetBool("styB", true);
  if (switches & 0x80) style.SetReal("rotd", 90);

  RWRect box{0, 0, 2 * fontSize + data[1] / 2.0, width};
  RWTFPrintText* cache = nullptr;
  if (measureFirst) {
    RWRect measured = box;
    composer.MeasureTextBox(markup, &style.style, measured, wrap, useMarkup, stopBeforePartialLine, &cache);
  }
  composer.DrawTextBox(markup, &style.style, box, wrap, useMarkup, stopBeforePartialLine, ellipsisMode, &cache);
  composer.DrawTextBox(markup, &style.style, box, wrap, useMarkup, stopBeforePartialLine, ellipsisMode, nullptr);
  delete cache;
  return 0;
}
