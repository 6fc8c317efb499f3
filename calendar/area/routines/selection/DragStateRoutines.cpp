// Routines 49 to 54 and 58: the last drag and drop as host code reads it (what was dragged from
// where, which area and place it is over or was dropped on) and the last banner resize. The drag
// state is the module's (one drag at a time) and stays readable until the next drag starts; a
// source area deleted since answers as a drag with no source, a target deleted since as no target.
#include <cstdint>

#include "area/dragdrop/VNDragState.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/settings/VNAdvancedProperties.h"

namespace {

// The date of a 1-based cell in the area's view; the null date without an area or a view.
VNRoutineDate CellDate(const VNArea* area, int32_t cell) {
  VNView* view = area != nullptr ? area->View() : nullptr;
  if (view == nullptr) return VNRoutineDate{};
  const int32_t index = cell - 1;
  const VNCell at{index >= 0 ? index / 7 + 1 : 0, static_cast<int16_t>(index >= 0 ? index % 7 + 1 : 0)};
  const iCal::CICalendarDateTime& date = view->GetCellDate(at);
  return VNRoutineDate{static_cast<int16_t>(date.GetDay()), static_cast<int16_t>(date.GetMonth()),
                       static_cast<int16_t>(date.GetYear())};
}

}  // namespace

void GetDraggedItem(VNRoutineCall& call) {
  call.SetInteger(2, static_cast<int16_t>(gDragKind - 1));
  call.SetInteger(3, static_cast<int16_t>(gDragRow));
  // The day dragged from, also after host code showed the source area another range.
  VNArea* source = DragSourceArea();
  call.SetDate(4, CellDate(source, DragCellInGridOf(source != nullptr ? source->View() : nullptr)));
}

// A target deleted since (its host code may still run) is no target: its id names no area.
void GetDropTarget(VNRoutineCall& call) {
  const VNArea* target = DropTargetArea();
  call.SetLongint(2, target != nullptr ? target->Id() : 0);
  call.SetLongint(3, gDropTargetProcess);
}

void GetDropPlaceKind(VNRoutineCall& call) { call.SetInteger(2, static_cast<int16_t>(gDropPlaceKind)); }

void GetDropDay(VNRoutineCall& call) {
  VNArea* target = DropTargetArea();
  const bool onDay = gDropPlaceKind == kDropOnDay && target != nullptr;
  call.SetDate(2, onDay ? CellDate(target, gDropPlace) : VNRoutineDate{});
}

void GetDropItem(VNRoutineCall& call) {
  const bool onItem = gDropPlaceKind == kDropOnEvent || gDropPlaceKind == kDropOnBanner;
  call.SetInteger(2, static_cast<int16_t>(onItem ? gDropPlaceKind - 1 : 0));
  call.SetInteger(3, static_cast<int16_t>(onItem ? gDropPlace : 0));
}

void GetResizedBanner(VNRoutineCall& call) {
  const VNAdvancedProperties& settings = *call.Settings();
  call.SetInteger(2, settings.last_action == 5 ? settings.resized_row : int16_t{0});
}

// Without a source area: minus the reference a drag from outside carried (0 for the one
// reference that has no negative).
void GetDragSource(VNRoutineCall& call) {
  const VNArea* source = DragSourceArea();
  int32_t answer = 0;
  if (source != nullptr) {
    answer = source->Id();
  } else if (gExternalDragRef != INT32_MIN) {
    answer = -gExternalDragRef;
  }
  call.SetLongint(2, answer);
  call.SetLongint(3, gDragSourceProcess);
}
