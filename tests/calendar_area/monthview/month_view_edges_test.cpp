// The month view at its edges, for the sanitizers: an area too small for its grid, a range
// that ends before it starts, instances that begin before the first cell, and ranges at the
// ends of the years a date can hold.
#include "MonthViewInProcess.h"
#include "area/module/VNModuleState.h"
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


// A date's year is 16 bits wide: the grid of January -32768 starts in December -32769, the grid
// of December 32767 (Tuesday first) ends in January 32768. Their cells carry those years, and the
// events of the range are placed on their days.
TEST_F(MonthViewEdges, GridsAtTheEndsOfTheYearsCarryTheirOwnDates) {
  area_->SetUnusedDaysMode(2);
  const struct {
    int32_t firstDay;
    int year, month;
    int firstCell[3], lastCell[3];  // year, month, day
  } cases[] = {
      {0, -32768, 1, {-32769, 12, 28}, {-32768, 1, 31}},
      {2, 32767, 12, {32767, 11, 28}, {32768, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    gFirstDayOfWeek = c.firstDay;
    area_->Calendar().Clear();
    AddEvent(At(c.year, c.month, 14, 9), At(c.year, c.month, 14, 10), "Standup", 1);
    AddBanner(Day(c.year, c.month, 20), Day(c.year, c.month, 23), "Trip", 2);
    SetRange(1, c.month, c.year, c.month == 12 ? 31 : 1, c.month == 12 ? 12 : 2, c.year);
    Update();
    VNOldMonthView& view = View();
    ASSERT_EQ(view.WeekCount(), 5u);
    const iCal::CICalendarDateTime& first = view.GetCellDate(VNCell{1, 1});
    const iCal::CICalendarDateTime& last = view.GetCellDate(VNCell{5, 7});
    EXPECT_EQ(first.GetYear(), c.firstCell[0]);
    EXPECT_EQ(first.GetMonth(), c.firstCell[1]);
    EXPECT_EQ(first.GetDay(), c.firstCell[2]);
    EXPECT_EQ(last.GetYear(), c.lastCell[0]);
    EXPECT_EQ(last.GetMonth(), c.lastCell[1]);
    EXPECT_EQ(last.GetDay(), c.lastCell[2]);
    ASSERT_EQ(view.TimedItems().Count(), 1u);
    ASSERT_EQ(view.BannerPieces().Count(), 1u);
    // The line on the cell of the 14th, the banner over the 20th to the 23rd.
    size_t lineCell = 0;
    for (size_t i = 0; i < view.DayRecords().size(); ++i)
      if (!view.DayRecords()[i].items.empty()) lineCell = i;
    EXPECT_EQ(view.CellDates()[lineCell].GetDay(), 14);
    EXPECT_EQ(view.CellDates()[lineCell].GetYear(), c.year);
    const VNMonthEvent* piece = static_cast<const VNMonthEvent*>(view.BannerPieces().At(0));
    EXPECT_TRUE(piece->Starts());
    EXPECT_TRUE(piece->Ends());
    EXPECT_EQ(piece->lastColumn - piece->firstColumn, 3);
  }
  gFirstDayOfWeek = 0;
  EXPECT_TRUE(Clean());
}

}  // namespace
}  // namespace monthview
