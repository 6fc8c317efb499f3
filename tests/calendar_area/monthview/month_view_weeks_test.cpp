// Days clicked and selected at a month's edges, through the loaded module: weeks starting on
// other days than Sunday, 29 February, six-week months, Shift-clicks that extend a selection
// backwards, selections made by routine 43 at the range's ends, clicks on the weekday header, and
// the day routine 41 reports once the area shows another month.
#include <string>
#include <vector>

#include "CalendarOnHost.h"
#include "win32/key_state.h"
#include "win32/system_clock.h"

namespace {

constexpr int16_t kShift = 0x200;
constexpr int16_t kControl = 0x100;

class WeeksOnHost : public CalendarOnHost {
 protected:
  hostsim::PluginArea& Month(PA_VarDate first, PA_VarDate last, const Settings& set) {
    hostsim::PluginArea& area = AddCalendar(set);
    FreshUpdate(area);
    hostsim::RoutineCall range(host);
    range.AddLong(Id(area));
    range.AddDate(first.day, first.month, first.year);
    range.AddDate(last.day, last.month, last.year);
    CallRoutine(27, range);
    FreshUpdate(area);
    return area;
  }
  // Clicks the nth (from 0) drawing of the day number.
  void ClickNumber(hostsim::PluginArea& area, int day, size_t nth, int16_t modifiers = 0) {
    std::vector<tkgdip::DrawRecord> drawn = Drawn(Number(day));
    ASSERT_GT(drawn.size(), nth) << day;
    const tkgdip::DrawRecord& number = drawn[nth];
    tkwin::AdvanceClock(1000);
    areas.Click(area, static_cast<int16_t>(number.rect.Y + 20), static_cast<int16_t>(number.rect.X + 30), modifiers);
  }
};

// Monday first, February 2024: the grid runs from 29 January to 3 March.
TEST_F(WeeksOnHost, AMondayFirstLeapFebruaryIsClickedAndSelectedToItsEdges) {
  hostsim::PluginArea& area = Month({1, 2, 2024}, {29, 2, 2024}, [](VNAdvancedProperties& s) {
    s.first_day_of_week = 1;
    s.selection_type = 2;
  });
  ClickNumber(area, 29, 1);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{29, 2, 2024}));
  ClickNumber(area, 5, 0, kShift);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{5, 2, 2024}));
  DaysAnswer d = SelectedDays(area);
  EXPECT_EQ(d.first, (PA_VarDate{5, 2, 2024}));
  EXPECT_EQ(d.last, (PA_VarDate{29, 2, 2024}));
  EXPECT_EQ(d.dates.size(), 25u);
  ClickNumber(area, 1, 1, kShift);  // 1 March: out of range
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{1, 3, 2024}));
  ClickNumber(area, 29, 0);  // 29 Jan
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{29, 1, 2024}));
  ClickNumber(area, 3, 1);  // 3 March, the last cell
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{3, 3, 2024}));
  ClickNumber(area, 10, 0, kControl);
  d = SelectedDays(area);
  EXPECT_EQ(d.dates.size(), 24u);
  EXPECT_EQ(d.contiguous, 0);
  // A range of routine 43, then a Shift-click before it; ranges cut at the displayed range.
  SelectDays(area, {12, 2, 2024}, {15, 2, 2024}, 1);
  d = SelectedDays(area);
  EXPECT_EQ(d.first, (PA_VarDate{12, 2, 2024}));
  EXPECT_EQ(d.last, (PA_VarDate{14, 2, 2024}));
  ClickNumber(area, 8, 0, kShift);
  d = SelectedDays(area);
  EXPECT_EQ(d.first, (PA_VarDate{8, 2, 2024}));
  EXPECT_EQ(d.last, (PA_VarDate{14, 2, 2024}));
  SelectDays(area, {20, 1, 2024}, {3, 2, 2024}, 1);
  d = SelectedDays(area);
  EXPECT_EQ(d.first, (PA_VarDate{1, 2, 2024}));
  EXPECT_EQ(d.last, (PA_VarDate{2, 2, 2024}));
  SelectDays(area, {28, 2, 2024}, {10, 3, 2024}, 1);
  d = SelectedDays(area);
  EXPECT_EQ(d.first, (PA_VarDate{28, 2, 2024}));
  EXPECT_EQ(d.last, (PA_VarDate{29, 2, 2024}));
  SelectDays(area, {0, 0, 0}, {0, 0, 0}, 0, {{29, 2, 2024}, {1, 2, 2024}, {31, 1, 2024}, {1, 3, 2024}});
  d = SelectedDays(area);
  EXPECT_EQ(d.first, (PA_VarDate{1, 2, 2024}));
  EXPECT_EQ(d.last, (PA_VarDate{29, 2, 2024}));
  EXPECT_EQ(d.dates.size(), 2u);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// May 2021 takes six weeks with Sunday or Monday first: its last day, then a Shift-click back to
// its first, selects the whole month whatever the first weekday, Sundays hidden.
TEST_F(WeeksOnHost, AShiftClickBackToTheFirstDaySelectsTheMonthWhateverItsFirstWeekday) {
  for (int16_t firstDay : {0, 1, 6, 3}) {
    SCOPED_TRACE(firstDay);
    hostsim::PluginArea& area = Month({1, 5, 2021}, {31, 5, 2021}, [firstDay](VNAdvancedProperties& s) {
      s.first_day_of_week = firstDay;
      s.selection_type = 1;
      s.hide_sunday = 1;
    });
    ClickNumber(area, 31, 0);
    EXPECT_EQ(LastClick(area).date, (PA_VarDate{31, 5, 2021}));
    ClickNumber(area, 1, 0, kShift);
    EXPECT_EQ(LastClick(area).date, (PA_VarDate{1, 5, 2021}));
    DaysAnswer d = SelectedDays(area);
    EXPECT_EQ(d.first, (PA_VarDate{1, 5, 2021}));
    EXPECT_EQ(d.last, (PA_VarDate{31, 5, 2021}));
    EXPECT_EQ(d.dates.size(), 31u);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Presses down the first column from the area's top: the header hits nothing and keeps the
// selection; the first row below it is 28 March.
TEST_F(WeeksOnHost, TheWeekdayHeaderIsNoDay) {
  hostsim::PluginArea& area = Month({1, 4, 2021}, {30, 4, 2021}, [](VNAdvancedProperties& s) { s.selection_type = 1; });
  const double firstRowTop = RowTops().front();
  ClickNumber(area, 14, 0);
  for (int16_t v = 0; v < 30; ++v) {
    SCOPED_TRACE(v);
    tkwin::AdvanceClock(1000);
    areas.Click(area, v, 100);
    if (LastAction(area) == 1) {
      EXPECT_EQ(LastClick(area).date, (PA_VarDate{28, 3, 2021}));
      EXPECT_LE(v, firstRowTop);
      break;
    }
    EXPECT_EQ(LastAction(area), 0);
  }
  EXPECT_EQ(SelectedDays(area).dates, std::vector<PA_VarDate>{(PA_VarDate{14, 4, 2021})});
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The day clicked stays the day reported: host code that shows another month before asking
// (the next-month button of a form) gets the day the user clicked, not the day that the clicked
// cell's number names in the new grid.
TEST_F(WeeksOnHost, TheDayClickedIsReportedAfterAnotherMonthIsShown) {
  hostsim::PluginArea& area = Month({1, 4, 2021}, {30, 4, 2021}, [](VNAdvancedProperties& s) { s.selection_type = 1; });
  ClickNumber(area, 14, 0);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{14, 4, 2021}));
  hostsim::RoutineCall range(host);
  range.AddLong(Id(area));
  range.AddDate(1, 5, 2021);
  range.AddDate(31, 5, 2021);
  CallRoutine(27, range);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{14, 4, 2021}));
  FreshUpdate(area);  // the grid now runs from 25 April: cell 18 is 12 May
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{14, 4, 2021}));
  ClickNumber(area, 12, 0);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{12, 5, 2021}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}
}  // namespace
