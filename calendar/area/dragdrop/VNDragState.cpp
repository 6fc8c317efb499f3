#include "area/dragdrop/VNDragState.h"

#include "area/object/VNArea.h"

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

VNArea* DragSourceArea() {
  if (gDragSourceArea == nullptr || VNArea::FindArea(gDragSourceId) != gDragSourceArea) return nullptr;
  return gDragSourceArea;
}

void SetDragSource(VNArea* area) {
  gDragSourceArea = area;
  gDragSourceId = area != nullptr ? area->Id() : 0;
}
