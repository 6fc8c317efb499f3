// The drag-and-drop state of the calendar plug-in: module globals shared by all areas, since the
// host runs one drag at a time. The month view's drag start fills the source side; the drop test,
// drag-over and drop of the target area and the month view's hit test fill the target side; the
// drag-state routines read both until the next drag starts.
//
// No pointer here outlives its area: an area's destructor clears the area pointers and the code
// list pointer that name it. An area deleted by a nested event stays alive, out of the registry,
// until its outermost event returns: DragSourceArea tells such an area from a live source.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "core/RWArray.h"
#include "core/RWRect.h"

class VNArea;
class VNView;

// What is dragged (gDragKind).
constexpr int16_t kDragFromOutside = 1;  // a drag that did not start in an area of this module
constexpr int16_t kDragEvent = 2;
constexpr int16_t kDragBanner = 3;

// What lies under the pointer (gDropPlaceKind).
constexpr int32_t kDropOnNothing = 0;
constexpr int32_t kDropOnDay = 1;     // gDropPlace: the 1-based cell
constexpr int32_t kDropOnEvent = 2;   // gDropPlace: the event's host row
constexpr int32_t kDropOnBanner = 3;  // gDropPlace: the banner's host row

extern int16_t gDragKind;
// The area in which the running drag started, and its id.
extern VNArea* gDragSourceArea;
extern int32_t gDragSourceId;
extern int32_t gDragSourceProcess;
// The source area's event source code list while its drag runs (the area's own list).
extern RWArray<XF::UString>* gDragSourceCodes;
extern int32_t gDragRow;   // host row of the dragged event or banner
extern int32_t gDragCell;  // 1-based cell it was dragged from
extern XF::UString gDragText;
// Ticks (1/60 s) when the last drag from an area ended; 0 while one runs.
extern int32_t gDragEndTicks;
// The area that last took a drop test or drag-over, and its host process.
extern VNArea* gDropTargetArea;
extern int32_t gDropTargetProcess;
// Where a drop would land, as the month view's hit test found it.
extern RWRect gDropHighlight;
// Tick count of the last drag-over or accepted drop test; 0 for none.
extern int32_t gDropHighlightTicks;
extern int32_t gDropPlaceKind;
extern int32_t gDropPlace;
// The reference a drag from another of the maker's programs carries; 0 for none.
extern int32_t gExternalDragRef;

// How long a drop target keeps its highlight after the last drag-over.
constexpr int32_t kDropHighlightTicks = 60;

// The source area of the drag when it is still registered under its id; null otherwise.
VNArea* DragSourceArea();
// The area that last took a drop test or drag-over when it is still registered; null once it was
// deleted (an area deleted during one of its events stays alive until that event returns).
VNArea* DropTargetArea();
// Starts the drag state of a drag from the area (the month view's drag start); it also notes the
// first day of the area's grid, so that gDragCell keeps naming the day dragged from when host
// code shows the area another range before the drop.
void SetDragSource(VNArea* area);
// The names of the date arrays of the source area when its drag started (empty for a drag from
// outside): the dragged item's row is a row of these arrays, so its drop writes there, also when
// host code run during the drag named other arrays for the area.
struct VNDragDateArrays {
  XF::UString eventDates;
  XF::UString bannerStartDates;
  XF::UString bannerEndDates;
};
const VNDragDateArrays& DragSourceDateArrays();
// gDragCell counted as a cell of the grid the view shows now: the cell of the day the drag
// started from, also after the grid moved (a cell outside the grid when that day left it).
// gDragCell itself without a view, or when the drag's or the view's grid had no days.
int32_t DragCellInGridOf(VNView* view);
