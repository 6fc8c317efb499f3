// Colour text and the host palette.
#include <gtest/gtest.h>

#include <cstring>

#include "core/RWColor.h"

namespace {

// Each row goes through ParseColor in turn. Three or six hex digits after # give an opaque colour,
// with #abc read as the number 0xABC rather than widened to AABBCC, while eight digits carry their
// own alpha. Bare numbers are taken whole, so 010 is octal 8 with alpha 0.
TEST(Color, ParseTable) {
  struct Case {
    const char* text;
    // Expected value as 0xAARRGGBB. Fractions are scaled to 255 and cut, so 0.5 gives 127 or 0x7F;
    // components up to 65535 keep their high byte, so 32768 gives 0x80.
    uint32_t argb;
    // False also means that the output is opaque black, as every such row expects.
    bool understood;
  } cases[] = {
      {"#FF0000", 0xFFFF0000u, true},
      {"#80FF0000", 0x80FF0000u, true},
      {"#abc", 0xFF000ABCu, true},
      {"#", 0xFF000000u, false},
      {"#123456789", 0xFF000000u, false},
      {"  \t\r\n#00ff00 trailing", 0xFF00FF00u, true},
      {"P4", 0xFFEE0000u, true},
      {"p210", 0xFFC0CAFFu, true},
      {"P0", 0xFF000000u, false},
      {"P257", 0xFF000000u, false},
      {"purple", 0xFF800080u, true},
      {"1.0,0.5,0,1", 0xFFFF7F00u, true},
      {"1.0,0.5,0", 0xFFFF7F00u, true},
      {"0.5,0.5,0.5,0.5", 0x7F7F7F7Fu, true},
      {"2.0,0,0", 0xFF000000u, false},
      {"1.0,0.5", 0xFF000000u, false},
      {"65535,0,0", 0xFFFF0000u, true},
      {"0,32768,0,65535", 0xFF008000u, true},
      {"0xFFDFFFFF", 0xFFDFFFFFu, true},
      {"4278190335", 0xFF0000FFu, true},
      {"-1", 0xFFFFFFFFu, true},
      {"010", 0x00000008u, true},
      {"transparent and more", 0x00FFFFFFu, true},
      {"RED", 0xFFFF0000u, true},
      {"reddish", 0xFFFF0000u, true},
      {"Dark Red", 0xFF800000u, true},
      {"darkorange", 0xFFCC6600u, true},
      {"light gray", 0xFFEEEEEEu, true},
      {"grey", 0xFF000000u, false},
      {"", 0xFF000000u, false},
      {"--", 0xFF000000u, false},
  };
  for (const Case& c : cases) {
    // Preset to a value that no row expects, so a parse that writes nothing is noticed.
    uint32_t out = 0x12345678u;
    EXPECT_EQ(ParseColor(out, c.text), c.understood) << c.text;
    EXPECT_EQ(out, c.argb) << c.text;
  }
  uint32_t out = 0;
  EXPECT_FALSE(ParseColor(out, nullptr));
  EXPECT_EQ(out, 0xFF000000u);
  EXPECT_TRUE(ParseColorUTF16(out, u"magenta"));
  EXPECT_EQ(out, 0xFFFF00FFu);
}

// A returned text lasts through one further call and is overwritten by the second, so a caller can
// hold two results at once but not three.
TEST(Color, ColorToTextAlternatesTwoBuffers) {
  const char* first = ColorToText(0xFFDFFFFFu);
  EXPECT_STREQ(first, "#ffdfffff");
  const char* second = ColorToText(0x00000001u);
  EXPECT_STREQ(second, "#00000001");
  EXPECT_STREQ(first, "#ffdfffff");
  const char* third = ColorToText(0xFF000000u);
  EXPECT_EQ(third, first);  // the first buffer is reused by the third call
  EXPECT_STREQ(first, "#ff000000");
}

TEST(Color, PaletteTable) {
  struct Case {
    // Runs from -8 to 256, as FindPaletteIndex answers it; GetPaletteColor wants it shifted by 8,
    // so -8 becomes 0 and 256 becomes 264.
    int index;
    uint32_t argb;
  } cases[] = {{-8, 0xFFFCF305u}, {-2, 0xFFFFFFFFu}, {-1, 0xFF000000u}, {1, 0xFFFFFFFFu},
               {4, 0xFFEE0000u},  {16, 0xFF000000u}, {17, 0xFFFF005Eu}, {80, 0xFF00FFA7u},
               {81, 0xFF00FFA7u}, {128, 0xFFFF006Au}, {129, 0xFFFFE0E0u}, {210, 0xFFC0CAFFu},
               {240, 0xFF600060u}, {241, 0xFFFFFFFFu}, {256, 0xFF000000u}};
  for (const Case& c : cases) {
    uint32_t out = 0;
    EXPECT_TRUE(GetPaletteColor(out, c.index + 8)) << c.index;
    EXPECT_EQ(out, c.argb) << c.index;
  }
  // Unlike ParseColor, a failed lookup leaves the output as it was. The three arguments are index
  // 0 after the shift, one below the range and one above it.
  uint32_t out = 0xABCDEF01u;
  EXPECT_FALSE(GetPaletteColor(out, 8));
  EXPECT_FALSE(GetPaletteColor(out, -1));
  EXPECT_FALSE(GetPaletteColor(out, 265));
  EXPECT_EQ(out, 0xABCDEF01u);
}

// Colours occur more than once in the palette: 80 and 81 are the same, and white sits at -2, 1 and
// 241, so the answers are 80 and -2. A colour that is not there gives -1000, which lies outside
// the index range.
TEST(Color, FindPaletteIndexTakesTheLowestIndex) {
  EXPECT_EQ(FindPaletteIndex(0xFFC0CAFFu), 210);
  EXPECT_EQ(FindPaletteIndex(0xFF123456u), -1000);
  EXPECT_EQ(FindPaletteIndex(0xFFFFFFFFu), -2);
  EXPECT_EQ(FindPaletteIndex(0xFF000000u), -1);
  EXPECT_EQ(FindPaletteIndex(0xFF00FFA7u), 80);
  EXPECT_EQ(FindPaletteIndex(0x00000000u), -1000);  // index 0 is no colour
  for (int index = -8; index <= 256; ++index) {
    uint32_t argb = 0;
    if (!GetPaletteColor(argb, index + 8)) continue;
    const int found = FindPaletteIndex(argb);
    // A repeated colour may be found at a lower index than the one it was read from, but that
    // index must give the same colour again.
    EXPECT_LE(found, index);
    uint32_t again = 0;
    GetPaletteColor(again, found + 8);
    EXPECT_EQ(again, argb);
  }
}

}  // namespace
