#include "area/VNDragState.h"

VNArea* gDragSourceArea = nullptr;
RWArray<XF::UString>* gDragSourceCodes = nullptr;
VNArea* gDropTargetArea = nullptr;
int32_t gDropHighlightTicks = 0;
XF::UString gDragText;
