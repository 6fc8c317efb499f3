/*
 * Converts the date popup's eight colours to bar-separated text and back, with two built-in tables
 * to fall back on. Both directions go by position: the place of a piece in the text is the index
 * of its colour in the array.
 */
#include "area/popups/VNDatePopColors.h"

#include <string>

#include "core/RWColor.h"

namespace {

constexpr uint32_t kNarrowColors[kDatePopColorCount] = {0x00FFFFDD, 0x00EEEEEE, 0x00EEAAAA, 0x00FF8888,
                                                       0x00FF5555, 0x00000000, 0x00444444, 0x00CCCCCC};
// The wide form reads the negative values (alpha 0xFF) in its own way.
constexpr uint32_t kWideColors[kDatePopColorCount] = {0xFFFFFFFE, 0xFFFFFFFE, 0x00EEAAAA, 0x00FF8888,
                                                     0x008F8F8F, 0x00000000, 0x00444444, 0xFFFFFFFC};

}  // namespace

const uint32_t* DefaultDatePopColors(bool colorFlag) { return colorFlag ? kWideColors : kNarrowColors; }

XF::UString DatePopColorsText(const uint32_t* colors) {
  XF::UString text;
  for (int i = 0; i < kDatePopColorCount; ++i) {
    if (i > 0) text.AppendChar(u'|');
    text.AppendUTF8(ColorToText(colors[i]));
  }
  return text;
}

void ReadDatePopColors(const char16_t* text, int32_t length, const uint32_t* defaults, uint32_t* colors) {
  for (int i = 0; i < kDatePopColorCount; ++i) colors[i] = defaults[i];
  if (text == nullptr || length <= 0) return;
  int piece = 0;
  int32_t start = 0;
  // The loop runs one step past the last character, so the end of the text closes the final piece
  // as a bar would. In x||y the pieces close at i = 1, 2 and 4, and the empty second one keeps its
  // default.
  for (int32_t i = 0; i <= length && piece < kDatePopColorCount; ++i) {
    if (i < length && text[i] != u'|') continue;
    const std::u16string part(text + start, text + i);
    uint32_t color = 0;
    if (!part.empty() && ParseColorUTF16(color, part.c_str())) colors[piece] = color;
    ++piece;
    start = i + 1;
  }
}
