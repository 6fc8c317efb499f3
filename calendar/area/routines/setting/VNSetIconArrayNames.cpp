// Routine 30: the names of the host arrays of the area's icons, from parameter 2 on. The
// calendar is rebuilt from the arrays so named when the area is next drawn.
#include "area/VNAdvancedProperties.h"
#include "area/VNArea.h"
#include "area/VNRoutineCall.h"
#include "area/VNSettingRoutineSupport.h"

void SetIconArrayNames(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  CopyTexts(call, 2, {&s.icon_dates, &s.icon_numbers, &s.icon_sizes});
  s.changed = 1;
  MarkArea(*area);
}
