// ApplyFontToStyle: which settings reach a style, and the colours an index gives.
#include <gtest/gtest.h>

#include <string>

#include "area/settings/ApplyFontToStyle.h"
#include "core/RWColor.h"
#include "core/RWStyle.h"
#include "settings_test_support.h"

namespace {

using settings_test::UString;

// Both start colours differ from the opaque black and white some cases expect, so a kept colour
// can't pass for a replaced one.
constexpr uint32_t kStartText = 0xFF112233u;
constexpr uint32_t kStartBack = 0xFF445566u;

// A style whose every setting differs from what the cases set.
void Prepare(RWStyle& style) {
  // One value object is refilled for each property, so this relies on SetProperty taking the
  // content during the call.
  RWValue v;
  v.SetUTF16(u"Courier", false);
  style.SetProperty(PSCode("fnam"), v);
  v.SetLong(20);
  style.SetProperty(PSCode("size"), v);
  v.SetLong(kQDItalic);
  style.SetProperty(PSCode("styF"), v);
  // The cast keeps all 32 bits; with the top bit set, the number passed on is negative.
  v.SetLong(static_cast<int32_t>(kStartText));
  style.SetProperty(PSCode("tclr"), v);
  v.SetLong(static_cast<int32_t>(kStartBack));
  style.SetProperty(PSCode("bclr"), v);
}

uint32_t Palette(int index) {
  uint32_t argb = 0;
  // Settings count colours from -8 but the lookup from 0, so -8 asks for entry 0 and 256 for entry
  // 264.
  EXPECT_TRUE(GetPaletteColor(argb, index + 8)) << index;
  return argb;
}

std::u16string Font(const RWStyle& style) {
  // A null font name is read as empty, because building a u16string from a null pointer is
  // undefined.
  const char16_t* font = style.GetFont();
  return font != nullptr ? font : u"";
}

TEST(ApplyFontToStyle, Table) {
  const struct {
    const char* what;
    const char* name;
    // Size 0 or below keeps the style's size. For bits, -1 keeps the italic from Prepare, while 0
    // clears it.
    int16_t size, bits, color, background;
    std::u16string font;
    double wantSize;
    int32_t wantBits;
    uint32_t text, back;
  } cases[] = {
      {"everything kept", "", 0, -1, kKeepStyleColor, kKeepStyleColor, u"Courier", 20, kQDItalic,
       kStartText, kStartBack},
      {"everything set", "Arial", 12, kQDBold | kQDUnderline, 15, 193, u"Arial", 12,
       kQDBold | kQDUnderline, Palette(15), Palette(193)},
      {"style bits 0 are set; a negative size is kept", "", -5, 0, kKeepStyleColor,
       kKeepStyleColor, u"Courier", 20, 0, kStartText, kStartBack},
      {"palette ends", "", 0, -1, -8, 256, u"Courier", 20, kQDItalic, Palette(-8), Palette(256)},
      {"index 0 has no colour", "", 0, -1, 0, 0, u"Courier", 20, kQDItalic, kOpaqueBlack,
       kOpaqueWhite},
      {"outside the palette", "", 0, -1, 257, -9, u"Courier", 20, kQDItalic, kOpaqueBlack,
       kOpaqueWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh style for each case ensures that kept values come from Prepare, not from the case
    // before.
    RWStyle style(nullptr, nullptr);
    Prepare(style);
    ApplyFontToStyle(&style, UString(c.name), c.size, c.bits, c.color, c.background);
    EXPECT_EQ(Font(style), c.font);
    EXPECT_EQ(style.GetSize(), c.wantSize);
    EXPECT_EQ(style.GetQDStyle(), c.wantBits);
    // An index with no palette entry still replaces the start colour: 257 gives black text, -9 a
    // white background.
    EXPECT_EQ(style.GetTextColor(), c.text);
    EXPECT_EQ(style.GetBackColor(), c.back);
  }
  ApplyFontToStyle(nullptr, UString("Arial"), 12, 1, 1, 1);  // no style: nothing happens
}

}  // namespace
