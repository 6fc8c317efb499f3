// Routine 47: with kind 2 (parameter 2), the drag codes the area's events carry when dragged
// become the non-empty texts of parameters 3 to 12; any other kind changes nothing.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"

namespace {

constexpr int16_t kEventCodes = 2;
constexpr int kFirstCode = 3;
constexpr int kCodeCount = 10;

}  // namespace

void SetEventSourceCodes(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr || call.Integer(2) != kEventCodes) return;
  RefillCodeList(area->EventSourceCodes(), call, kFirstCode, kCodeCount);
}
