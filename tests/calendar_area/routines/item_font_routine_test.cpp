// Routine 36 in-process: the font of one display item of an area (its style and its settings
// record) or of the default styles, with the values that leave a setting as it was and the
// backgrounds that 0 stands for.
#include <climits>

#include "core/VNStyleList.h"
#include "setting_routines.h"

namespace {

using setting_routines::Palette;
using setting_routines::SettingRoutines;
using setting_routines::TextOf;

constexpr int64_t kSame = INT64_MIN;  // the style keeps what it had
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct StyleSeen {
  std::u16string font;
  double size;
  int32_t bits;
  uint32_t color, background;
};

StyleSeen Seen(const RWStyle& style) {
  return {style.GetFont() != nullptr ? style.GetFont() : u"", style.GetSize(), style.GetQDStyle(),
          style.GetTextColor(), style.GetBackColor()};
}

// The parameters of one call and what the item's style shows afterwards.
struct FontRow {
  int16_t item;
  std::u16string font;
  int16_t size, bits, color, background;
  int32_t style;  // the item's style id
  std::u16string shownFont;
  int64_t shownSize, shownBits, shownColor, shownBackground;
};

void ExpectStyle(const StyleSeen& before, const RWStyle& style, const FontRow& row) {
  const StyleSeen after = Seen(style);
  EXPECT_EQ(after.font, row.shownFont);
  EXPECT_EQ(after.size, row.shownSize == kSame ? before.size : double(row.shownSize));
  EXPECT_EQ(after.bits, row.shownBits == kSame ? before.bits : row.shownBits);
  EXPECT_EQ(after.color, row.shownColor == kSame ? before.color : uint32_t(row.shownColor));
  EXPECT_EQ(after.background, row.shownBackground == kSame ? before.background : uint32_t(row.shownBackground));
}

TEST_F(SettingRoutines, ItemFontsOfAnArea) {
  VNArea& area = Create(host1);
  Draw(host1);
  area.GetAdvancedProperties(true);
  // In order on one area.
  const FontRow rows[] = {
      // Style bits -1 give the item's own: bold for day numbers, day names and today.
      {1, u"Arial", 12, -1, 5, 7, 5, u"Arial", 12, 1, Palette(5), kSame},
      // An empty font is "Segoe UI", size 0 is 9, bits are masked with 7, colour 0 is -1.
      {2, u"", 0, 13, 0, 7, 7, u"Segoe UI", 9, 5, Palette(-1), kSame},
      // Out of range: the size (5 to 128), the bits (below -1), the colours (-8 to 256).
      {3, u"Tahoma", 200, -2, 300, 0, 6, u"Tahoma", kSame, kSame, kSame, Palette(243)},
      {4, u"Verdana", 4, -1, -8, 0, 8, u"Verdana", kSame, 0, Palette(-8), Palette(-2)},
      {5, u"Georgia", 128, 7, 256, 0, 4, u"Georgia", 128, 7, Palette(256), Palette(193)},
      {5, u"Georgia", 5, 0, -9, 257, 4, u"Georgia", 5, 0, kSame, kSame},
      {3, u"Tahoma", 9, 2, 1, 15, 6, u"Tahoma", 9, 2, Palette(1), Palette(15)},
  };
  for (const FontRow& row : rows) {
    SCOPED_TRACE(row.item);
    RWStyle& style = *area.GetStyle(row.style, 0);
    const StyleSeen before = Seen(style);
    ClearMarks(area);
    area.Settings()->changed = 0;
    Call(36, area.Id()).Int(row.item).Text(row.font).Int(row.size).Int(row.bits).Int(row.color)
        .Int(row.background).Run();
    ExpectStyle(before, style, row);
    EXPECT_EQ(area.Settings()->changed, 1);
    EXPECT_TRUE(area.IsDirty());
    EXPECT_TRUE(area.View()->NeedsRebuild());
    EXPECT_TRUE(area.View()->NeedsRelayout());
  }
  // The record keeps what was set, so that the settings dialog shows it; values left as they
  // were kept the defaults.
  const VNAdvancedProperties& s = *area.Settings();
  EXPECT_EQ(TextOf(s.day_number_font_name), u"Arial");
  EXPECT_EQ((std::vector<int>{s.day_number_font_size, s.day_number_font_style, s.day_number_font_color}),
            (std::vector<int>{12, 1, 5}));
  EXPECT_EQ(TextOf(s.event_font_name), u"Segoe UI");
  EXPECT_EQ((std::vector<int>{s.event_font_size, s.event_font_style, s.event_font_color}),
            (std::vector<int>{9, 5, -1}));
  EXPECT_EQ((std::vector<int>{s.day_name_font_size, s.day_name_font_style, s.day_name_color,
                              s.day_name_background_color}),
            (std::vector<int>{9, 2, 1, 15}));
  EXPECT_EQ((std::vector<int>{s.banner_font_size, s.banner_font_style, s.banner_font_color,
                              s.banner_background_color}),
            (std::vector<int>{9, 0, -8, -2}));
  EXPECT_EQ((std::vector<int>{s.today_font_size, s.today_font_style, s.today_font_color,
                              s.today_background_color}),
            (std::vector<int>{5, 0, 256, 193}));
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  EXPECT_TRUE(Clean());
}

// An item outside 1 to 5 changes no style, yet the routine makes the record (its defaults
// reach the styles) and asks for a drawing.
TEST_F(SettingRoutines, AnUnknownItemStillMakesTheRecord) {
  VNArea& area = Create(host1);
  RWValue red;
  red.SetLong(static_cast<int32_t>(0xFFFF0000u));
  area.GetStyle(8, 0)->SetProperty(PSCode("bclr"), red);
  Call(36, area.Id()).Int(6).Text(u"Arial").Int(12).Int(1).Int(5).Int(5).Run();
  ASSERT_NE(area.Settings(), nullptr);
  EXPECT_EQ(area.Settings()->changed, 1);
  EXPECT_EQ(area.GetStyle(8, 0)->GetBackColor(), Palette(-2));
  EXPECT_TRUE(area.IsDirty());
  EXPECT_TRUE(Clean());
}

// Parameter 1 = 0: the default styles, which areas made afterwards copy; without an area a
// background of 0 means 243 for day names, the default day background's index for today, and
// itself (no colour: opaque white) for banners.
TEST_F(SettingRoutines, ItemFontsOfTheDefaultStyles) {
  const FontRow rows[] = {
      {4, u"Arial", 10, 1, 5, 5, 8, u"Arial", 10, 1, Palette(5), Palette(5)},
      {4, u"Arial", 200, -3, 0, 0, 8, u"Arial", kSame, kSame, Palette(-1), kWhite},
      {5, u"", 0, -1, 12, 0, 4, u"Segoe UI", 9, 1, Palette(12), Palette(193)},
      {3, u"Tahoma", 11, -1, 2, 0, 6, u"Tahoma", 11, 1, Palette(2), Palette(243)},
      {1, u"Tahoma", 11, -1, 2, 0, 5, u"Tahoma", 11, 1, Palette(2), kSame},
  };
  for (const FontRow& row : rows) {
    SCOPED_TRACE(row.item);
    RWStyle& style = *GetDefaultStyle(row.style);
    const StyleSeen before = Seen(style);
    Call(36, 0).Int(row.item).Text(row.font).Int(row.size).Int(row.bits).Int(row.color).Int(row.background)
        .Run();
    ExpectStyle(before, style, row);
  }
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  VNArea& later = Create(host1);
  EXPECT_EQ(Seen(*later.GetStyle(6, 0)).font, u"Tahoma");
  EXPECT_EQ(later.Settings(), nullptr);
  EXPECT_TRUE(Clean());
}

}  // namespace
