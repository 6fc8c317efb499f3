// Routines of off-screen areas: 3 makes one, 55 deletes one, 57 answers the picture of any area.
#include "area/module/DMBase.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"

// A width or height of 0 or less makes no area and answers 0.
void NewOffscreenArea(VNRoutineCall& call) {
  const int16_t width = call.Integer(2);
  const int16_t height = call.Integer(3);
  if (width <= 0 || height <= 0) {
    call.SetResult(0);
    return;
  }
  call.SetResult(VNArea::NewOffscreen(call.Text(1), width, height)->Id());
}

// Areas of forms are deleted by their own deletion event only. An area whose code is running
// (this routine came from a host call it made) leaves the registry now and goes when it returns.
void DeleteOffscreenArea(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr || !area->IsOffscreen()) return;
  DeleteWhenReleased(area);
  call.SetLongint(1, 0);
}

void AreaPicture(VNRoutineCall& call) {
  VNArea* area = call.Area();
  HostPicture picture = area != nullptr ? area->RenderToPicture() : nullptr;
  call.SetResult(static_cast<int64_t>(reinterpret_cast<intptr_t>(picture)));
}
