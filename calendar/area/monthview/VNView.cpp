#include "area/monthview/VNView.h"

#include "area/object/VNArea.h"

void VNView::RebuildIfNeeded() {
  // The first day of the week is a module global that another area may have changed since the
  // cells were built: the header draws the names from it, so the cells follow it too.
  if (mBuiltFirstDay != gFirstDayOfWeek) mRebuild = 1;
  // A rebuild asked for while the area draws or binds waits for its next drawing.
  if (mRebuild == 0 || mArea->IsBusy()) return;
  const VNArea::BusyScope busy(*mArea);
  mRangeStart = mArea->RangeStart();
  mRangeEnd = mArea->RangeEnd();
  Rebuild();
  mRebuild = 0;
}

int16_t VNView::CountVisibleColumns() {
  const uint8_t* visible = mArea->VisibleWeekdays();
  // The first day of the week is a module global any command may set: brought into 0 to 6.
  const int32_t first = ((gFirstDayOfWeek % 7) + 7) % 7;
  for (int32_t j = 0; j < 7; ++j) mColumnHidden[j] = visible[(first + j) % 7] != 0 ? 0 : 1;
  int16_t shown = 0;
  for (int32_t j = 0; j < mColumnCount && j < 7; ++j) shown += mColumnHidden[j] == 0 ? 1 : 0;
  if (shown > 0) return shown;
  for (uint8_t& hidden : mColumnHidden) hidden = 0;
  return 7;
}
