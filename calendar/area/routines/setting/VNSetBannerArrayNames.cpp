// Routine 29: the names of the host arrays of the area's banners, from parameter 2 on. The
// calendar is rebuilt from the arrays so named when the area is next drawn.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

void SetBannerArrayNames(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  CopyTexts(call, 2,
            {&s.banner_start_dates, &s.banner_end_dates, &s.banner_text, &s.banner_fonts, &s.banner_sizes,
             &s.banner_styles, &s.banner_foreground_colors, &s.banner_background_colors});
  s.changed = 1;
  MarkArea(*area);
}
