// Routine 36: the font of one display item (parameter 2: 1 day numbers, 2 event texts, 3 day
// names, 4 banners, 5 today) of an area, or of the default styles when parameter 1 is 0: font
// name, size, style bits, text colour and, for items 3 to 5, background colour. Values outside
// their ranges leave the setting as it was; the area's settings record keeps what is set, so
// that the settings dialog shows it.
#include <cstdint>
#include <utility>

#include "area/object/VNArea.h"
#include "area/object/VNStyleIds.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/ApplyFontToStyle.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWColor.h"
#include "core/RWStyle.h"
#include "core/VNStyleList.h"

namespace {

using Field = int16_t VNAdvancedProperties::*;

// An item: its style, its style bits when parameter 5 is -1, its fields in the settings record
// and what a background of 0 stands for.
enum class ZeroBackground { Ignored, DayNames, Banner, Today };
struct Item {
  int32_t style;
  int16_t defaultBits;
  XF::UString VNAdvancedProperties::*name;
  Field size, bits, color, background;  // background null: the item takes none
  ZeroBackground zero;
};

const Item kItems[] = {
    {kDayNumberStyle, 1, &VNAdvancedProperties::day_number_font_name,
     &VNAdvancedProperties::day_number_font_size, &VNAdvancedProperties::day_number_font_style,
     &VNAdvancedProperties::day_number_font_color, nullptr, ZeroBackground::Ignored},
    {kEventStyle, 0, &VNAdvancedProperties::event_font_name, &VNAdvancedProperties::event_font_size,
     &VNAdvancedProperties::event_font_style, &VNAdvancedProperties::event_font_color, nullptr,
     ZeroBackground::Ignored},
    {kDayNameStyle, 1, &VNAdvancedProperties::day_name_font_name, &VNAdvancedProperties::day_name_font_size,
     &VNAdvancedProperties::day_name_font_style, &VNAdvancedProperties::day_name_color,
     &VNAdvancedProperties::day_name_background_color, ZeroBackground::DayNames},
    {kBannerStyle, 0, &VNAdvancedProperties::banner_font_name, &VNAdvancedProperties::banner_font_size,
     &VNAdvancedProperties::banner_font_style, &VNAdvancedProperties::banner_font_color,
     &VNAdvancedProperties::banner_background_color, ZeroBackground::Banner},
    {kTodayStyle, 1, &VNAdvancedProperties::today_font_name, &VNAdvancedProperties::today_font_size,
     &VNAdvancedProperties::today_font_style, &VNAdvancedProperties::today_font_color,
     &VNAdvancedProperties::today_background_color, ZeroBackground::Today},
};

constexpr int16_t kDefaultSize = 9;
constexpr int16_t kSmallestSize = 5;
constexpr int16_t kLargestSize = 128;
constexpr int16_t kDefaultBits = -1;
constexpr int16_t kStyleBitsMask = 7;  // bold, italic, underline
constexpr int16_t kDefaultColor = -1;
constexpr int16_t kDayNamesBackground = 243;
constexpr int16_t kBannerBackground = -2;

// A value of a parameter, or none when it leaves its setting as it was.
struct Setting {
  int16_t value = 0;
  bool kept = false;
};

// What a background of 0 stands for. With an area: day names 243, banners -2, today the area's
// background. For the default styles: day names 243, today the palette index of the default day
// background, banners 0 itself.
int16_t ZeroBackgroundOf(ZeroBackground zero, const VNAdvancedProperties* settings) {
  switch (zero) {
    case ZeroBackground::DayNames: return kDayNamesBackground;
    case ZeroBackground::Banner: return settings != nullptr ? kBannerBackground : 0;
    case ZeroBackground::Today:
      return settings != nullptr ? settings->area_background_color
                                 : FindPaletteIndex(GetDefaultStyle(kDayBackgroundStyle)->GetBackColor());
    case ZeroBackground::Ignored: break;
  }
  return 0;
}

void ApplyItemFont(VNRoutineCall& call, const Item& item, VNArea* area) {
  RWStyle* style = area != nullptr ? area->GetStyle(item.style, 0) : GetDefaultStyle(item.style);

  XF::UString font = call.Text(3);
  if (font.IsEmpty()) font.SetUTF8("Segoe UI", -1);
  Setting size{call.Integer(4)};
  if (size.value == 0) size.value = kDefaultSize;
  size.kept = size.value < kSmallestSize || size.value > kLargestSize;
  Setting bits{call.Integer(5)};
  if (bits.value == kDefaultBits) {
    bits.value = item.defaultBits;
  } else if (bits.value >= 0) {
    bits.value &= kStyleBitsMask;
  } else {
    bits.kept = true;
  }
  Setting color{call.Integer(6)};
  if (color.value == 0) color.value = kDefaultColor;
  color.kept = !IsHostColorIndex(color.value);
  Setting background{call.Integer(7)};
  background.kept = item.background == nullptr || !IsHostColorIndex(background.value);

  // The record is made here, when the area has none: its defaults reach the styles before the
  // item's values do.
  VNAdvancedProperties* settings = area != nullptr ? area->GetAdvancedProperties(true) : nullptr;
  if (!background.kept && background.value == 0) background.value = ZeroBackgroundOf(item.zero, settings);
  if (settings != nullptr) {
    settings->*item.name = font;
    const std::pair<Field, Setting> values[] = {
        {item.size, size}, {item.bits, bits}, {item.color, color}, {item.background, background}};
    for (const auto& [field, setting] : values)
      if (!setting.kept) settings->*field = setting.value;
  }
  ApplyFontToStyle(style, font, size.kept ? 0 : size.value, bits.kept ? -1 : bits.value,
                   color.kept ? kKeepStyleColor : color.value,
                   background.kept ? kKeepStyleColor : background.value);
}

}  // namespace

void SetItemFont(VNRoutineCall& call) {
  VNArea* area = call.Area();
  const int16_t item = call.Integer(2);
  if (item >= 1 && item <= static_cast<int16_t>(sizeof kItems / sizeof kItems[0]))
    ApplyItemFont(call, kItems[item - 1], area);
  if (area == nullptr) return;
  area->GetAdvancedProperties(true)->changed = 1;
  MarkAreaForRelayout(*area);
}
