// Routine 31: the area's display options. The first day of the week is one value for the whole
// module: a change here changes it for every area, and a day outside 0 to 6 brings back the
// locale's. A day asked for is put in force also when this area's record holds it already.
#include "CICalendarDateTime.h"
#include "area/module/VNModuleState.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

namespace {

constexpr int16_t kLocaleFirstDay = -1;

}  // namespace

void SetDisplayOptions(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  s.highlight_mode = call.Integer(2);
  s.selection_type = call.Integer(3);
  s.unused_days = call.Integer(4);
  s.display_month_prefix = call.Integer(5);
  s.extend_frame = call.Byte(7);

  if (s.unused_days != area->UnusedDaysMode()) {
    area->SetUnusedDaysMode(s.unused_days);
    MarkArea(*area);
  }
  area->SetShowsMonthPrefix(s.display_month_prefix != 0);

  // Compared with the day in force too: another area's record may have set another day since
  // this area's record took the one asked for.
  int16_t firstDay = call.Integer(6);
  if (firstDay < kLocaleFirstDay || firstDay > 6) firstDay = kLocaleFirstDay;
  const int32_t inForce = firstDay >= 0 ? firstDay : gLocaleFirstDayOfWeek;
  if (firstDay != s.first_day_of_week || inForce != gFirstDayOfWeek) {
    s.first_day_of_week = firstDay;
    gFirstDayOfWeek = inForce;
    MarkArea(*area);
  }
}
