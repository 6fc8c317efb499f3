// Routine 32: how the area selects and shows its events. Only the display options (wrap, marker,
// times) ask for a new drawing.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

void SetEventOptions(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  s.event_selection = call.Integer(2);
  const int16_t wordWrap = call.Integer(3);
  const int16_t marker = call.Integer(4);
  const int16_t showTime = call.Integer(5);
  const bool shownDifferently =
      wordWrap != s.word_wrap || marker != s.event_marker || showTime != s.show_time;
  s.word_wrap = wordWrap;
  s.event_marker = marker;
  s.show_time = showTime;
  if (shownDifferently) MarkArea(*area);
}
