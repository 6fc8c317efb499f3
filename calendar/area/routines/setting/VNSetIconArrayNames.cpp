// Routine 30: the names of the host arrays of the area's icons, from parameter 2 on. The
// calendar is rebuilt from the arrays so named when the area is next drawn.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

void SetIconArrayNames(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  CopyTexts(call, 2, {&s.icon_dates, &s.icon_numbers, &s.icon_sizes});
  s.changed = 1;
  MarkArea(*area);
}
