// Routine 34: the background colours of the cells outside the displayed month (parameter 2) and
// of the area (parameter 3), as host colour indexes; 0 gives the default colour. An index
// without a palette colour leaves that colour as it was. Nothing is redrawn.
#include "area/object/VNArea.h"
#include "area/object/VNStyleIds.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/ApplyFontToStyle.h"
#include "area/settings/VNAdvancedProperties.h"

namespace {

constexpr int16_t kDefaultUnusedDaysColor = 195;
constexpr int16_t kDefaultBackgroundColor = 193;

}  // namespace

void SetAreaColors(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  uint32_t argb = 0;

  int16_t unusedDays = call.Integer(2);
  if (unusedDays == 0) unusedDays = kDefaultUnusedDaysColor;
  if (PaletteColorOf(unusedDays, argb)) {
    s.unused_days_color = unusedDays;
    SetStyleBackground(area->GetStyle(kUnusedDayStyle, 0), argb);
  }

  int16_t background = call.Integer(3);
  if (background == 0) background = kDefaultBackgroundColor;
  if (PaletteColorOf(background, argb)) {
    s.area_background_color = background;
    SetStyleBackground(area->GetStyle(kDayBackgroundStyle, 0), argb);
    SetStyleBackground(area->GetStyle(kTodayStyle, 0), argb);
  }
}
