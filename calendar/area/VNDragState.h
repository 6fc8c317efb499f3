// The drag-and-drop state of the calendar plug-in: module globals shared by all areas, since
// the host runs one drag at a time. The area events read the drop target and highlight time;
// the drag itself fills the rest.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "core/RWArray.h"

class VNArea;

// The area in which the running drag started.
extern VNArea* gDragSourceArea;
// The source area's event source code list while its drag runs (the area's own list).
extern RWArray<XF::UString>* gDragSourceCodes;
// The area that last took a drop test or drag-over.
extern VNArea* gDropTargetArea;
// Tick count (1/60 s) of the last drag-over or accepted drop test; 0 for none.
extern int32_t gDropHighlightTicks;
// The dragged text.
extern XF::UString gDragText;

// How long a drop target keeps its highlight after the last drag-over.
constexpr int32_t kDropHighlightTicks = 60;
