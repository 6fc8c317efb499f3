// The month view's geometry: column widths (rounding, hidden weekdays), row heights, the header
// with full or short day names measured by the composer, the cell dates and rectangles outside
// the grid, and today's cell and the happening-now marks following the clock.
#include <cmath>

#include "MonthViewInProcess.h"
#include "area/module/VNModuleState.h"
#include "core/RWStyle.h"
#include "win32/system_clock.h"

namespace monthview {
namespace {

class MonthViewGeometry : public MonthViewInProcess {};

TEST_F(MonthViewGeometry, ColumnWidthsFillTheGridAndSkipHiddenWeekdays) {
  const struct {
    int16_t gridWidth;
    std::initializer_list<int> hidden;
    std::vector<double> widths;
  } cases[] = {
      {700, {}, {100, 100, 100, 100, 100, 100, 100}},
      {703, {}, {100, 100, 100, 100, 100, 100, 103}},
      // Saturday and Sunday hidden with Sunday first: the first and last columns are empty.
      {700, {0, 6}, {0, 140, 140, 140, 140, 140, 0}},
      {703, {0, 6}, {0, 141, 141, 141, 141, 139, 0}},
      // Every weekday hidden shows all seven.
      {700, {0, 1, 2, 3, 4, 5, 6}, {100, 100, 100, 100, 100, 100, 100}},
      // 100.5 per column rounds half toward zero; the last shown column takes the rest.
      {201, {0, 3, 4, 5, 6}, {0, 100, 101, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gridWidth);
    HideWeekdays(c.hidden);
    Resize({0, 0, 400, static_cast<int16_t>(c.gridWidth + 3)});  // grid: 2 in on the left, 1 on the right
    Update();
    EXPECT_EQ(View().ColumnWidths(), c.widths);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewGeometry, RowsShareTheGridAndTheLastTakesTheRest) {
  Settings().show_header = 0;
  SetRange(1, 5, 2021, 1, 6, 2021);  // May 2021: six weeks from Sunday 25 April
  const struct {
    int16_t gridHeight;
    double row;
    double last;
  } cases[] = {{300, 50, 50}, {293, 49, 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gridHeight);
    // The first row starts 3 below the top without a header; the grid ends 2 above the bottom.
    Resize({10, 0, static_cast<int16_t>(10 + c.gridHeight + 5), 703});
    Update();
    VNOldMonthView& view = View();
    ASSERT_EQ(view.WeekCount(), 6u);
    EXPECT_EQ(view.RowHeight(), c.row);
    RWRect first, last;
    ASSERT_TRUE(view.GetCellRect(VNCell{1, 1}, first));
    ASSERT_TRUE(view.GetCellRect(VNCell{6, 7}, last));
    EXPECT_EQ(first.top, 3);
    EXPECT_EQ(first.bottom - first.top, c.row);
    EXPECT_EQ(last.bottom - last.top, c.last);
    EXPECT_EQ(last.bottom, 3 + c.gridHeight);
    EXPECT_EQ(last.right, 2 + 700);  // relative to the view: the grid starts 2 in
  }
  EXPECT_TRUE(Clean());
}

// Areas only a few units wide or high, for months of 4, 5 and 6 weeks: the columns and rows
// still lie side by side within the grid, none with a negative size, and together they cover it
// to its last unit.
TEST_F(MonthViewGeometry, TinyGridsKeepEveryColumnAndRowInside) {
  const struct {
    int month, year, weeks;
  } months[] = {{2, 2015, 4}, {4, 2021, 5}, {5, 2021, 6}};
  for (const auto& m : months) {
    SetRange(1, m.month, m.year, 1, m.month + 1, m.year);
    for (int16_t size = 1; size <= 48; ++size) {
      SCOPED_TRACE(testing::Message() << m.weeks << " weeks, size " << size);
      Resize({0, 0, static_cast<int16_t>(size + 30), size});  // the header takes about 20 units
      Update();
      VNOldMonthView& view = View();
      ASSERT_EQ(view.WeekCount(), static_cast<uint32_t>(m.weeks));
      const RWRect& grid = view.GridRect();
      if (grid.right - grid.left >= 0) {
        double left = grid.left;
        for (int16_t column = 1; column <= 7; ++column) {
          RWRect cell;
          ASSERT_TRUE(view.GetCellRect(VNCell{1, column}, cell));
          EXPECT_EQ(cell.left, left) << "column " << column;
          EXPECT_GE(cell.right, cell.left) << "column " << column;
          left = cell.right;
        }
        EXPECT_EQ(left, grid.right);
      }
      if (grid.bottom - grid.top >= 0) {
        double top = grid.top;
        for (int32_t week = 1; week <= m.weeks; ++week) {
          RWRect cell;
          ASSERT_TRUE(view.GetCellRect(VNCell{week, 1}, cell));
          EXPECT_EQ(cell.top, top) << "week " << week;
          EXPECT_GE(cell.bottom, cell.top) << "week " << week;
          top = cell.bottom;
        }
        EXPECT_EQ(top, grid.bottom);
      }
    }
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewGeometry, TheHeaderShowsShortNamesWhenAFullNameDoesNotFit) {
  Update();
  const XF::UString& sunday = gDayNames[0];
  double ascent = 0, descent = 0, leading = 0;
  RWStyle* style = area_->GetStyle(6, -1);
  double widest = 0;
  for (int day = 0; day < 7; ++day) {
    double a = 0, d = 0, l = 0;
    widest = std::max(widest, Composer().MeasureString(gDayNames[day].Data(), gDayNames[day].Length(), style, &a, &d, &l));
  }
  Composer().MeasureString(sunday.Data(), sunday.Length(), style, &ascent, &descent, &leading);
  const double expectedHeight = std::ceil(ascent + descent + leading + 4);

  const struct {
    double columnWidth;
    bool abbreviated;
  } cases[] = {{std::ceil(widest) + 5, false}, {std::floor(widest) + 3, true}, {20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columnWidth);
    Resize({0, 0, 500, static_cast<int16_t>(7 * c.columnWidth + 3)});
    Update();
    VNOldMonthView& view = View();
    EXPECT_EQ(view.ShowsAbbreviatedNames(), c.abbreviated);
    EXPECT_EQ(view.HeaderHeight(), expectedHeight);
    EXPECT_EQ(view.HeaderRect().bottom - view.HeaderRect().top, expectedHeight);
    EXPECT_EQ(view.GridRect().top, 2 + expectedHeight + 1);
    const std::u16string first = c.abbreviated ? u"Sun" : u"Sunday";
    EXPECT_NE(DrawnString(first), nullptr) << "header text";
    tkgdip::ClearDrawLog();
  }
  Settings().show_header = 0;
  View().SetNeedsRelayout(true);
  Update();
  EXPECT_EQ(View().HeaderHeight(), 0);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewGeometry, CellsOutsideTheGridHaveTheZeroDateAndNoRectangle) {
  VNOldMonthView& view = View();  // April 2021: five weeks from Sunday 28 March
  ASSERT_EQ(view.WeekCount(), 5u);
  const struct {
    VNCell cell;
    int year, month, day;
  } dates[] = {
      {{1, 1}, 2021, 3, 28}, {{5, 7}, 2021, 5, 1},
      {{6, 1}, 2021, 5, 2},  // the day after the grid
      {{0, 1}, 0, 0, 0},     {{6, 2}, 0, 0, 0}, {{7, 1}, 0, 0, 0}, {{-3, 4}, 0, 0, 0},
  };
  for (const auto& d : dates) {
    const iCal::CICalendarDateTime& date = view.GetCellDate(d.cell);
    EXPECT_EQ(date.GetYear(), d.year) << d.cell.week << "," << d.cell.column;
    EXPECT_EQ(date.GetMonth(), d.month);
    EXPECT_EQ(date.GetDay(), d.day);
    if (d.year == 0) {
      EXPECT_TRUE(date.IsDateOnly());
    }
  }
  const VNCell outside[] = {{1, 8}, {1, 0}, {0, 1}, {6, 1}, {-1, 3}};
  for (const VNCell& cell : outside) {
    RWRect r{1, 2, 3, 4};
    EXPECT_FALSE(view.GetCellRect(cell, r)) << cell.week << "," << cell.column;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 0);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewGeometry, TodayAndHappeningNowFollowTheClock) {
  // Pinned: Thursday 15 April 2021 at 10:00, in row 3, column 5.
  AddEvent(At(2021, 4, 15, 10), At(2021, 4, 15, 11), "Now");
  AddEvent(At(2021, 4, 15, 9), At(2021, 4, 15, 10), "Before");
  Update();
  VNOldMonthView& view = View();
  auto happening = [&view](const char16_t* text) {
    for (VNEvent* item : view.TimedItems())
      if (std::u16string(item->Text().Data()) == text) return item->IsHappeningNow();
    ADD_FAILURE() << "no item";
    return false;
  };
  areaHost_->Send(0);  // idle: the view follows the clock
  EXPECT_EQ(view.TodayWeek(), 3);
  EXPECT_EQ(view.TodayColumn(), 5);
  EXPECT_TRUE(happening(u"Now"));
  EXPECT_FALSE(happening(u"Before"));

  const struct {
    int64_t millisecondsFromPin;
    int32_t week;
    int16_t column;
    bool now;
    bool redraw;
  } steps[] = {
      {59 * 60 * 1000, 3, 5, true, false},                   // 10:59: nothing changes
      {60 * 60 * 1000, 3, 5, false, true},                   // 11:00: the event has ended
      {14 * 3600 * 1000 - 1000, 3, 5, false, false},         // 23:59:59
      {14 * 3600 * 1000, 3, 6, false, true},                 // midnight: Friday 16
      {(14 + 24 * 9) * int64_t{3600 * 1000} - 1000, 4, 7, false, true},  // Saturday 24, 23:59:59
      {(14 + 24 * 9) * int64_t{3600 * 1000}, 5, 1, false, true},         // midnight: into the last week
      {(14 + 24 * 15) * int64_t{3600 * 1000}, 5, 7, false, true},        // 1 May: the last cell
      {(14 + 24 * 16) * int64_t{3600 * 1000}, 0, 0, false, true},  // 2 May: off the grid
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.millisecondsFromPin);
    tkwin::SetClock(kPinnedTimer, kPinnedNow + s.millisecondsFromPin);
    const size_t redraws = host.journal().Count(-714);
    areaHost_->Send(0);
    EXPECT_EQ(view.TodayWeek(), s.week);
    EXPECT_EQ(view.TodayColumn(), s.column);
    EXPECT_EQ(happening(u"Now"), s.now);
    EXPECT_EQ(host.journal().Count(-714) > redraws, s.redraw);
  }
  EXPECT_TRUE(Clean());
}

// Whatever day the week starts on, with weekdays hidden or not, in months of four, five and six
// weeks: the cells run day after day from that weekday, cover the month, and a press on each
// cell shown reports that cell.
TEST_F(MonthViewGeometry, EveryFirstDayOfTheWeekGivesCellsThatClicksFind) {
  const struct {
    int month, year;
    uint32_t sundayFirstWeeks;
  } months[] = {{2, 2015, 4}, {4, 2021, 5}, {5, 2021, 6}};
  // The first day of the week is the module's: Sunday again for the next test, however this ends.
  struct SundayAfter {
    ~SundayAfter() { gFirstDayOfWeek = 0; }
  } sundayAfter;
  for (int first = 0; first < 7; ++first) {
    for (const auto& m : months) {
      for (const bool hiding : {false, true}) {
        SCOPED_TRACE(testing::Message() << "first day " << first << ", " << m.month << "/" << m.year
                                        << (hiding ? ", two weekdays hidden" : ""));
        gFirstDayOfWeek = first;
        if (hiding) {
          HideWeekdays({first, (first + 3) % 7});
        } else {
          HideWeekdays({});
        }
        SetRange(1, m.month, m.year, 1, m.month + 1, m.year);
        Update();
        VNOldMonthView& view = View();
        const std::vector<iCal::CICalendarDateTime>& dates = view.CellDates();
        ASSERT_GE(view.WeekCount(), 4u);
        ASSERT_EQ(dates.size(), view.WeekCount() * 7 + 1);
        if (first == 0) {
          EXPECT_EQ(view.WeekCount(), m.sundayFirstWeeks);
        }
        EXPECT_EQ(dates.front().GetDayOfWeek(), first);
        EXPECT_LE(CompareDays(dates.front(), Day(m.year, m.month, 1)), 0);
        EXPECT_GT(CompareDays(dates.back(), Day(m.year, m.month + 1, 0)), 0);
        for (size_t i = 1; i < dates.size(); ++i) {
          iCal::CICalendarDateTime next = dates[i - 1];
          next.SetDay(next.GetDay() + 1);
          next.Normalise();
          ASSERT_EQ(CompareDays(next, dates[i]), 0) << "cell " << i + 1;
        }
        for (int32_t week = 1; week <= static_cast<int32_t>(view.WeekCount()); ++week) {
          for (int16_t column = 1; column <= 7; ++column) {
            RWRect cell;
            ASSERT_TRUE(view.GetCellRect(VNCell{week, column}, cell));
            if (view.IsColumnHidden(column)) {
              EXPECT_EQ(cell.right, cell.left);
              continue;
            }
            const auto v = static_cast<int16_t>(view.ViewRect().top + cell.top + 3);
            const auto h = static_cast<int16_t>(view.ViewRect().left + (cell.left + cell.right) / 2);
            tkwin::AdvanceClock(1000);
            areaHost_->Send(1, 0, v, h);
            areaHost_->Send(2, 0, v, h);
            EXPECT_EQ(Settings().last_action, 1);
            EXPECT_EQ(Settings().clicked_cell, (week - 1) * 7 + column) << week << "," << column;
          }
        }
      }
    }
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
}  // namespace monthview
