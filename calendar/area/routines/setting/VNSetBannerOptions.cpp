// Routine 33: how the area's banners are selected, resized and framed. Nothing is redrawn: the
// next drawing for another reason shows them.
#include "area/routines/VNRoutineCall.h"
#include "area/settings/VNAdvancedProperties.h"

void SetBannerOptions(VNRoutineCall& call) {
  if (call.Area() == nullptr) return;
  VNAdvancedProperties& s = *call.Settings();
  s.banner_selection = call.Integer(2);
  s.banner_resize = call.Integer(3);
  s.banner_frame = call.Integer(4);
}
