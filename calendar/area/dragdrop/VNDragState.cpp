/*
 * Holds the globals of the running drag and answers questions about its source and target.
 * SetDragSource takes a snapshot of the source area: its id, its grid's first day and its date
 * array names. The other functions check the stored pointers against the area registry or read
 * that snapshot, so it has to be taken first.
 */
#include "area/dragdrop/VNDragState.h"

#include <algorithm>

#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"

int16_t gDragKind = 0;
VNArea* gDragSourceArea = nullptr;
int32_t gDragSourceId = 0;
int32_t gDragSourceProcess = 0;
RWArray<XF::UString>* gDragSourceCodes = nullptr;
int32_t gDragRow = 0;
int32_t gDragCell = 0;
XF::UString gDragText;
int32_t gDragEndTicks = 0;
VNArea* gDropTargetArea = nullptr;
int32_t gDropTargetProcess = 0;
RWRect gDropHighlight;
int32_t gDropHighlightTicks = 0;
int32_t gDropPlaceKind = 0;
int32_t gDropPlace = 0;
int32_t gExternalDragRef = 0;

namespace {

// Days since 1970 of the first cell of the source's grid when its drag started.
int64_t sDragGridFirstDay = 0;
bool sDragGridKnown = false;
VNDragDateArrays sDragDateArrays;

// The first day of the view's grid; false when the grid has no days (the all-zero date).
bool GridFirstDay(VNView* view, int64_t& day) {
  if (view == nullptr) return false;
  const iCal::CICalendarDateTime& first = view->GetCellDate(VNCell{1, 1});
  if (first.GetYear() == 0) return false;
  day = first.DaysSince1970Wide();
  return true;
}

}  // namespace

VNArea* DragSourceArea() {
  // The lookup has to give back the same pointer, so an id that now finds nothing or another area
  // yields null.
  if (gDragSourceArea == nullptr || VNArea::FindArea(gDragSourceId) != gDragSourceArea) return nullptr;
  return gDragSourceArea;
}

VNArea* DropTargetArea() { return VNArea::IsRegistered(gDropTargetArea) ? gDropTargetArea : nullptr; }

void SetDragSource(VNArea* area) {
  gDragSourceArea = area;
  gDragSourceId = area != nullptr ? area->Id() : 0;
  // A failed GridFirstDay leaves the day of an earlier drag in place, so sDragGridFirstDay counts
  // only while sDragGridKnown is true.
  sDragGridKnown = area != nullptr && GridFirstDay(area->View(), sDragGridFirstDay);
  const VNAdvancedProperties* settings = area != nullptr ? area->GetAdvancedProperties(false) : nullptr;
  sDragDateArrays = settings != nullptr ? VNDragDateArrays{settings->event_dates, settings->banner_start_dates,
                                                           settings->banner_end_dates}
                                        : VNDragDateArrays{};
}

const VNDragDateArrays& DragSourceDateArrays() { return sDragDateArrays; }

int32_t DragCellInGridOf(VNView* view) {
  int64_t first = 0;
  if (!sDragGridKnown || !GridFirstDay(view, first)) return gDragCell;
  // With cell 10, a drag grid starting on day 100 and a view now starting on day 107, this gives
  // 10 + (100 - 107) = 3; a result below 1 lies before the grid.
  const int64_t cell = int64_t{gDragCell} + (sDragGridFirstDay - first);
  return static_cast<int32_t>(std::clamp<int64_t>(cell, INT32_MIN, INT32_MAX));
}
