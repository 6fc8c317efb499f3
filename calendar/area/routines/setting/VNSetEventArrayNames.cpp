// Routine 28: the names of the host arrays of the area's events, from parameter 2 on. The
// calendar is rebuilt from the arrays so named when the area is next drawn.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

void SetEventArrayNames(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  CopyTexts(call, 2,
            {&s.event_dates, &s.event_text, &s.event_fonts, &s.event_sizes, &s.event_styles, &s.event_colors,
             &s.event_times});
  s.changed = 1;
  MarkArea(*area);
}
