// The month view at its edges, for the sanitizers: an area too small for its grid, a range
// that ends before it starts, and instances that begin before the first cell.
#include "MonthViewInProcess.h"
#include "core/RWStyle.h"

namespace monthview {
namespace {

class MonthViewEdges : public MonthViewInProcess {};

TEST_F(MonthViewEdges, ATenByTenAreaDrawsEverything) {
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Standup", 1);
  AddBanner(Day(2021, 4, 8), Day(2021, 4, 13), "Trip", 2);
  Settings().highlight_mode = 2;
  Settings().event_marker = 1;
  Resize({20, 30, 30, 40});
  View().DaySelection().Set(17);
  Update();
  VNOldMonthView& view = View();
  EXPECT_EQ(view.WeekCount(), 5u);
  EXPECT_EQ(view.ColumnWidths().size(), 7u);
  EXPECT_EQ(view.ViewRect().right - view.ViewRect().left, 10);
  EXPECT_FALSE(Drawn(tkgdip::DrawOp::Fill).empty());
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewEdges, ARangeEndingBeforeItStartsShowsAnEmptyGrid) {
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Standup", 1);
  AddBanner(Day(2021, 4, 8), Day(2021, 4, 13), "Trip", 2);
  SetRange(30, 4, 2021, 1, 4, 2021);
  Update();
  VNOldMonthView& view = View();
  EXPECT_EQ(view.WeekCount(), 0u);
  EXPECT_TRUE(view.CellDates().empty());
  EXPECT_EQ(view.TimedItems().Count(), 0u);
  EXPECT_EQ(view.BannerPieces().Count(), 0u);
  EXPECT_EQ(view.RowHeight(), 64);
  EXPECT_EQ(view.GetCellDate(VNCell{1, 1}).GetYear(), 0);
  RWRect cell;
  EXPECT_FALSE(view.GetCellRect(VNCell{1, 1}, cell));
  // Background and frame only: the view filled once in style 1, framed in black, no day numbers.
  const RWRect& v = view.ViewRect();
  bool background = false, frame = false;
  for (const tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::Fill, "rectangle"))
    background |= r.rect.X == v.left && r.rect.Width == v.right - v.left && r.colour == area_->GetStyle(1, 0)->GetBackColor();
  for (const tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::Stroke, "rectangle")) frame |= r.colour == 0xFF000000u;
  EXPECT_TRUE(background);
  EXPECT_TRUE(frame);
  EXPECT_TRUE(Drawn(tkgdip::DrawOp::String).empty());
  view.SyncDate();
  EXPECT_EQ(view.TodayWeek(), 0);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewEdges, AnInstanceStartingBeforeTheFirstCell) {
  area_->SetUnusedDaysMode(2);  // days outside the range take events too
  AddEvent(At(2021, 3, 26, 10), At(2021, 3, 29, 10), "Two days before", 1);
  AddEvent(At(2021, 3, 27, 23), At(2021, 3, 28, 1), "An hour before", 2);
  AddBanner(Day(2021, 3, 20), Day(2021, 3, 29), "Banner from before", 3);
  Update();
  VNOldMonthView& view = View();
  EXPECT_EQ(view.TimedItems().Count(), 0u) << "a start before the grid has no day, an hour before as well";
  EXPECT_TRUE(view.DayRecords().front().items.empty());
  const VNWeekRecord::Banner& banner = view.WeekRecords().front().banners.at(0);
  EXPECT_EQ(banner.piece->firstColumn, 1);
  EXPECT_EQ(banner.piece->lastColumn, 2);
  EXPECT_FALSE(banner.piece->Starts());
  EXPECT_TRUE(banner.piece->Ends());
  EXPECT_TRUE(Clean());
}

}  // namespace
}  // namespace monthview
