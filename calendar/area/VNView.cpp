#include "area/VNView.h"

#include "area/VNArea.h"

void VNView::RebuildIfNeeded() {
  if (mRebuild == 0) return;
  mRangeStart = mArea->RangeStart();
  mRangeEnd = mArea->RangeEnd();
  Rebuild();
  mRebuild = 0;
}
