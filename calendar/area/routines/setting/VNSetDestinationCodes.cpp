// Routine 48: the drag codes a drop on the area accepts, by the kind of place (parameter 2: 1 a
// day, 2 an event, 3 a banner), become the non-empty texts of parameters 3 to 12; any other kind
// changes nothing.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"

namespace {

constexpr int kFirstCode = 3;
constexpr int kCodeCount = 10;

VNArea::CodeList* DestinationCodes(VNArea& area, int16_t kind) {
  switch (kind) {
    case 1: return &area.DayDestinationCodes();
    case 2: return &area.EventDestinationCodes();
    case 3: return &area.BannerDestinationCodes();
    default: return nullptr;
  }
}

}  // namespace

void SetDestinationCodes(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  if (VNArea::CodeList* codes = DestinationCodes(*area, call.Integer(2)))
    RefillCodeList(*codes, call, kFirstCode, kCodeCount);
}
