// Routine 35: which weekday columns the area hides, Sunday first, one byte parameter each.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

// Stores each weekday's choice twice, as the hide flag in the settings record and as its inverse
// in the area's visible-weekday array, so that the two agree.
void SetHiddenWeekdays(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  uint8_t* hidden[7] = {&s.hide_sunday,   &s.hide_monday, &s.hide_tuesday, &s.hide_wednesday,
                        &s.hide_thursday, &s.hide_friday, &s.hide_saturday};
  uint8_t* visible = area->VisibleWeekdays();
  // Day 0 reads parameter 2, day 6 parameter 8.
  for (int day = 0; day < 7; ++day) {
    *hidden[day] = call.Byte(day + 2);
    visible[day] = *hidden[day] == 0 ? 1 : 0;
  }
  MarkAreaForRelayout(*area);
}
