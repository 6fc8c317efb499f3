// Where area events 80 to 82 and 85 meet drag and drop. Until it joins, an area starts no drag
// and refuses every drop.
#include "TKPluginAPI.h"
#include "area/VNArea.h"

void VNArea::BeginDrag() {}

void VNArea::TestDrop() {
  if (PluginBlock* block = CurrentBlock()) PA_AllowDrop(block, 0);
}

void VNArea::DragOver() {}

void VNArea::Drop() {}
