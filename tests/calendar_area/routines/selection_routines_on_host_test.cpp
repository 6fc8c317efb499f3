// The selection and click routines through the loaded module: days selected by a range or by
// dates and read back, one event or banner selected and read back, the items of the selected
// days, and a click by routine on an off-screen area and on an area of a form.
#include <memory>
#include <string>
#include <vector>

#include "CalendarOnHost.h"
#include "MethodModel.h"

namespace {

using Dates = std::vector<PA_VarDate>;

class SelectionOnHost : public CalendarOnHost {
 protected:
  void SetUp() override {
    CalendarOnHost::SetUp();
    // Lunch on the 14th, the dentist and a call on the 20th; a trip from the 29th; icons on the
    // 15th and in May.
    for (const char16_t* line :
         {u"ARRAY DATE(aDates;3)", u"ARRAY TEXT(aTexts;3)", u"aDates{1}:=!14/04/2021!",
          u"aDates{2}:=!20/04/2021!", u"aDates{3}:=!20/04/2021!", u"aTexts{1}:=\"Lunch\"",
          u"aTexts{2}:=\"Dentist\"", u"aTexts{3}:=\"Call\"", u"ARRAY DATE(aStarts;1)", u"ARRAY DATE(aEnds;1)",
          u"ARRAY TEXT(aBanners;1)", u"aStarts{1}:=!29/04/2021!", u"aEnds{1}:=!30/04/2021!",
          u"aBanners{1}:=\"Trip\"", u"ARRAY DATE(aIconDates;2)", u"ARRAY LONGINT(aIcons;2)",
          u"aIconDates{1}:=!15/04/2021!", u"aIconDates{2}:=!15/05/2021!"})
      Run(line);
  }
  hostsim::PluginArea& Calendar(bool withIcons = true) {
    hostsim::PluginArea& area = AddCalendar([withIcons](VNAdvancedProperties& s) {
      s.event_dates.SetCString("aDates");
      s.event_text.SetCString("aTexts");
      s.banner_start_dates.SetCString("aStarts");
      s.banner_end_dates.SetCString("aEnds");
      s.banner_text.SetCString("aBanners");
      if (withIcons) {
        s.icon_dates.SetCString("aIconDates");
        s.icon_numbers.SetCString("aIcons");
      }
    });
    FreshUpdate(area);
    return area;
  }
  static Dates Aprils(std::initializer_list<int16_t> days) {
    Dates dates;
    for (int16_t day : days) dates.push_back(April(day));
    return dates;
  }
};

TEST_F(SelectionOnHost, DaysSelectedByRangeOrByDatesAreReadBack) {
  const struct {
    const char* what;
    PA_VarDate from, to;
    int16_t mode;
    Dates given, selected;
    int16_t contiguous;
  } cases[] = {
      {"the 3rd up to the 6th", April(3), April(6), 1, {}, Aprils({3, 4, 5}), 1},
      {"the same date twice", April(3), April(3), 1, {}, {}, 1},
      {"an end before the start", April(6), April(3), 1, {}, {}, 1},
      {"dates, one outside the range", kNullDate, kNullDate, 0,
       {April(9), PA_VarDate{2, 6, 2021}, April(2), April(9)}, Aprils({2, 9}), 0},
      {"no dates", kNullDate, kNullDate, 0, {}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = Calendar();
    SelectItem(area, 1, 2);  // cleared by every selection of days
    SelectDays(area, c.from, c.to, c.mode, c.given);
    const DaysAnswer days = SelectedDays(area);
    EXPECT_EQ(days.dates, c.selected);
    EXPECT_EQ(days.first, c.selected.empty() ? kNullDate : c.selected.front());
    EXPECT_EQ(days.last, c.selected.empty() ? kNullDate : c.selected.back());
    EXPECT_EQ(days.contiguous, c.contiguous);
    EXPECT_EQ(SelectedItem(area), (std::pair<int16_t, int16_t>{0, 0}));
  }
  // A range past the grid is cut to the displayed range: a new area's range is its month, the
  // last day included.
  hostsim::PluginArea& area = Calendar();
  SelectDays(area, PA_VarDate{1, 1, 2021}, PA_VarDate{1, 12, 2021}, 1);
  const DaysAnswer all = SelectedDays(area);
  EXPECT_EQ(all.dates.size(), 30u);
  EXPECT_EQ(all.first, April(1));
  EXPECT_EQ(all.last, April(30));
  EXPECT_EQ(all.contiguous, 1);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Routine 43 selects only the dates that its array's handle holds, whatever its count claims.
TEST_F(SelectionOnHost, DatesPastTheArraysHandleAreNotSelected) {
  const struct {
    const char* what;
    int32_t bytes;  // of the handle, elements 0 to 3 taking 24
    Dates selected;
  } cases[] = {
      {"as claimed", 24, Aprils({2, 9, 12})},
      {"one date short", 18, Aprils({2, 9})},
      {"an empty handle", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = Calendar();
    const PA_VarBlock array = DateArray(Aprils({2, 9, 12}));
    Keep(array);
    ASSERT_TRUE(host.handles().Resize(array.value.array.elements, c.bytes, hostsim::kHostOwner));
    hostsim::RoutineCall call(host);
    call.AddLong(Id(area));
    call.AddDate(0, 0, 0);
    call.AddDate(0, 0, 0);
    call.AddShort(0);
    call.AddVariable(array);
    CallRoutine(43, call);
    EXPECT_EQ(SelectedDays(area).dates, c.selected);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Routine 27 shows the days from its first date to its second, both included: after the next
// update a selection past the grid stops at the second date.
TEST_F(SelectionOnHost, Routine27ShowsItsSecondDate) {
  const struct {
    PA_VarDate from, to;
    size_t count;
    PA_VarDate first, last;
  } rows[] = {
      {April(1), April(30), 30, April(1), April(30)},
      {April(10), April(20), 11, April(10), April(20)},
      {April(20), April(10), 11, April(10), April(20)},  // put in order
  };
  hostsim::PluginArea& area = Calendar();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.from.day * 100 + row.to.day);
    hostsim::RoutineCall range(host);
    range.AddLong(Id(area));
    range.AddDate(row.from.day, row.from.month, row.from.year);
    range.AddDate(row.to.day, row.to.month, row.to.year);
    CallRoutine(27, range);
    FreshUpdate(area);
    SelectDays(area, PA_VarDate{1, 1, 2021}, PA_VarDate{1, 12, 2021}, 1);
    const DaysAnswer all = SelectedDays(area);
    EXPECT_EQ(all.dates.size(), row.count);
    EXPECT_EQ(all.first, row.first);
    EXPECT_EQ(all.last, row.last);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A Shift-click extends the days routine 43 selected from the cell it left as the anchor, the last
// day the range selected (a day before it, never selected, is not added); a range that selects
// nothing leaves no anchor, so that the Shift-click selects its own day alone.
TEST_F(SelectionOnHost, AShiftClickAfterARangeExtendsOnlyWhatTheRangeSelected) {
  constexpr int16_t kShift = 0x200;
  const struct {
    const char* what;
    PA_VarDate from, to;
    Dates selected;  // after the Shift-click on the 20th
  } cases[] = {
      {"the 3rd up to the 6th", April(3), April(6), Aprils({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})},
      {"the 4th alone", April(4), April(5), Aprils({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})},
      {"the 30th alone, the grid's last day in range", April(30), PA_VarDate{1, 5, 2021},
       Aprils({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30})},
      {"the same date twice", April(3), April(3), Aprils({20})},
      {"a range after the grid", PA_VarDate{10, 5, 2021}, PA_VarDate{12, 5, 2021}, Aprils({20})},
      {"a range before the month", PA_VarDate{1, 1, 2021}, PA_VarDate{3, 1, 2021}, Aprils({20})},
      {"a range centuries away", PA_VarDate{1, 1, 2400}, PA_VarDate{1, 1, 2400}, Aprils({20})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) { s.selection_type = 1; });
    FreshUpdate(area);
    SelectDays(area, c.from, c.to, 1);
    const auto [v, h] = PointIn(20);
    areas.Click(area, v, h, kShift);
    EXPECT_EQ(SelectedDays(area).dates, c.selected);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code that shows another month and selects some of its days before the area is drawn
// again: the days are those of the month now shown, and stay selected once it is drawn.
TEST_F(SelectionOnHost, DaysSelectedRightAfterAnotherMonthIsShownStaySelected) {
  const PA_VarDate may10{10, 5, 2021}, may11{11, 5, 2021}, may12{12, 5, 2021};
  const struct {
    const char* what;
    int16_t mode;
    Dates given;
  } cases[] = {
      {"a range", 1, {}},
      {"dates", 0, {may10, may11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = Calendar();
    hostsim::RoutineCall may(host);
    may.AddLong(Id(area));
    may.AddDate(1, 5, 2021);
    may.AddDate(31, 5, 2021);
    CallRoutine(27, may);
    SelectDays(area, may10, may12, c.mode, c.given);
    EXPECT_EQ(SelectedDays(area).dates, (Dates{may10, may11}));
    FreshUpdate(area);
    EXPECT_EQ(SelectedDays(area).dates, (Dates{may10, may11}));
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run by a host call of routine 42 (the resize of its date array, -434) selects other
// days: the answer is the selection the routine read, its dates, first, last and count alike.
TEST_F(SelectionOnHost, SelectedDaysAreOneSelectionWhenHostCodeSelectsOthersMeanwhile) {
  hostsim::PluginArea& area = Calendar();
  SelectDays(area, April(3), April(6), 1);
  bool selectedMeanwhile = false;
  host.handlers().Override(-434, [&](hostsim::CallContext& c) {
    if (!selectedMeanwhile) {
      selectedMeanwhile = true;
      SelectDays(area, April(10), April(20), 1);
    }
    (*c.host.handlers().Model(-434, c.block.param1))(c);
  });
  const DaysAnswer during = SelectedDays(area);
  host.handlers().RemoveOverride(-434);
  ASSERT_TRUE(selectedMeanwhile);
  EXPECT_EQ(during.dates, Aprils({3, 4, 5}));
  EXPECT_EQ(during.first, April(3));
  EXPECT_EQ(during.last, April(5));
  EXPECT_EQ(during.contiguous, 1);
  const DaysAnswer after = SelectedDays(area);
  EXPECT_EQ(after.dates.size(), 10u);
  EXPECT_EQ(after.first, April(10));
  EXPECT_EQ(after.last, April(19));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Routines 42 and 44 when the host gives their array no room for the answer (the resize's size
// refused, or no memory for it): nothing is answered, the array and the other parameters stay as
// the caller passed them, rather than the array holding some of the days or rows after elements
// it held before; once the host answers again the whole answer comes.
TEST_F(SelectionOnHost, AnArrayTheHostGivesNoRoomGetsNoAnswer) {
  const struct {
    const char* what;
    int32_t routine;
    uint8_t arrayKind;
    bool noMemory;  // else the size is refused
  } cases[] = {
      {"selected days, size refused", 42, eVK_ArrayDate, false},
      {"selected days, no memory", 42, eVK_ArrayDate, true},
      {"rows as longints, size refused", 44, eVK_ArrayLongint, false},
      {"rows as integers, no memory", 44, eVK_ArrayInteger, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = Calendar();
    SelectDays(area, April(14), April(21), 1);
    const auto call = [&] {
      auto routine = std::make_unique<hostsim::RoutineCall>(host);
      routine->AddLong(Id(area));
      if (c.routine == 42) {
        routine->AddDate(9, 9, 9);
        routine->AddDate(9, 9, 9);
        routine->AddShort(9);
        routine->AddVariable(DateArray({PA_VarDate{9, 9, 9}}));
      } else {
        routine->AddShort(1);
        routine->AddVariable(NumberArray(c.arrayKind, 1));
      }
      CallRoutine(c.routine, *routine);
      Keep(routine->VariableAt(c.routine == 42 ? 5 : 3));
      return routine;
    };
    int refused = 0;
    if (c.noMemory) {
      host.faults().FailMemoryOn(1);
    } else {
      host.handlers().Override(-434, [&](hostsim::CallContext& h) {
        if (h.block.param1 == eHM_SetSize) {
          ++refused;
          h.block.error = hostsim::kHostMemoryError;
          return;
        }
        (*h.host.handlers().Model(-434, h.block.param1))(h);
      });
    }
    const auto failed = call();
    host.faults().Clear();
    host.handlers().RemoveOverride(-434);
    EXPECT_TRUE(c.noMemory || refused > 0);
    const auto answered = call();
    if (c.routine == 42) {
      EXPECT_EQ(DatesOf(failed->VariableAt(5)), (Dates{PA_VarDate{9, 9, 9}}));
      EXPECT_EQ(failed->DateAt(2), (PA_VarDate{9, 9, 9}));
      EXPECT_EQ(failed->DateAt(3), (PA_VarDate{9, 9, 9}));
      EXPECT_EQ(failed->ShortAt(4), 9);
      EXPECT_EQ(DatesOf(answered->VariableAt(5)), Aprils({14, 15, 16, 17, 18, 19, 20}));
      EXPECT_EQ(answered->DateAt(2), April(14));
      EXPECT_EQ(answered->DateAt(3), April(20));
    } else {
      EXPECT_EQ(NumbersOf(failed->VariableAt(3)), std::vector<int32_t>{0});
      EXPECT_EQ(NumbersOf(answered->VariableAt(3)), (std::vector<int32_t>{1, 2, 3}));
    }
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(SelectionOnHost, OneItemIsSelectedByKindAndRow) {
  const struct {
    int16_t kind, row;
    std::pair<int16_t, int16_t> answer;  // routine 45
  } cases[] = {
      {1, 2, {1, 2}}, {1, 3, {1, 3}}, {2, 1, {2, 1}},
      // Rows outside the counts and other kinds change nothing: the day selected stays.
      {1, 0, {0, 0}}, {1, 4, {0, 0}}, {2, 2, {0, 0}}, {3, 1, {0, 0}}, {-1, 1, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.row);
    hostsim::PluginArea& area = Calendar();
    SelectDays(area, April(7), April(8), 1);
    SelectItem(area, c.kind, c.row);
    EXPECT_EQ(SelectedItem(area), c.answer);
    EXPECT_EQ(SelectedDays(area).dates, c.answer.first == 0 ? Aprils({7}) : Dates{});
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(SelectionOnHost, TheItemsOfTheSelectedDays) {
  const struct {
    const char* what;
    bool icons;
    int16_t kind;
    uint8_t arrayKind;
    std::vector<int32_t> rows;
  } cases[] = {
      {"events, as integers", true, 1, eVK_ArrayInteger, {1, 2, 3}},
      {"events, as longints", true, 1, eVK_ArrayLongint, {1, 2, 3}},
      {"icons", true, 2, eVK_ArrayLongint, {1}},
      {"icons without icon arrays: left as it was", false, 2, eVK_ArrayLongint, {0, 0, 0, 0}},
      {"another kind", true, 3, eVK_ArrayInteger, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = Calendar(c.icons);
    SelectDays(area, April(14), April(21), 1);
    const PA_VarBlock rows = ItemsOfSelectedDays(area, c.kind, c.arrayKind, 4);
    EXPECT_EQ(rows.kind, c.arrayKind);
    EXPECT_EQ(NumbersOf(rows), c.rows);
  }
  // With no day selected the array stays as it was; an array of another kind is not touched.
  hostsim::PluginArea& area = Calendar();
  EXPECT_EQ(NumbersOf(ItemsOfSelectedDays(area, 1, eVK_ArrayLongint, 2)), (std::vector<int32_t>{0, 0}));
  SelectDays(area, April(14), April(15), 1);
  const PA_VarBlock reals = ItemsOfSelectedDays(area, 1, eVK_ArrayReal, 2);
  const int32_t realCount = reals.value.array.count;
  EXPECT_EQ(realCount, 2);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Routine 56 on an off-screen area clicks it in place: the view is brought up to date and the
// click reported as a user's; on an area of a form the host is asked to click (command 466).
TEST_F(SelectionOnHost, AClickByRoutine) {
  hostsim::RoutineCall make(host);
  make.AddText(u"Offscreen");
  make.AddShort(700);
  make.AddShort(300);
  make.ExpectResult(hostsim::ResultType::Long);
  CallRoutine(3, make);
  const auto offscreen = static_cast<int32_t>(make.Slot());
  ASSERT_GT(offscreen, 0);
  hostsim::RoutineCall names(host);
  names.AddLong(offscreen);
  for (const char16_t* name : {u"aDates", u"aTexts", u"", u"", u"", u"", u""}) names.AddText(name);
  CallRoutine(28, names);

  auto shortAnswer = [&](int32_t routine) {
    hostsim::RoutineCall call(host);
    call.AddLong(offscreen);
    call.AddShort(9);
    CallRoutine(routine, call);
    return call.ShortAt(2);
  };
  auto lastClick = [&] {
    hostsim::RoutineCall call(host);
    call.AddLong(offscreen);
    call.AddDate(9, 9, 9);
    call.AddShort(9);
    call.AddShort(9);
    CallRoutine(41, call);
    return call.DateAt(2);
  };
  EXPECT_EQ(lastClick(), kNullDate);  // nothing clicked yet
  ClickAt(offscreen, 350, 170);       // the middle of the grid: a day of mid-April
  EXPECT_EQ(shortAnswer(40), 1);
  const PA_VarDate clicked = lastClick();
  EXPECT_EQ(clicked.month, 4);
  EXPECT_GT(clicked.day, 7);
  EXPECT_LT(clicked.day, 23);
  ClickAt(offscreen, -5, -5);  // outside the grid
  EXPECT_EQ(shortAnswer(40), 0);

  std::vector<std::vector<int32_t>> clicks;
  host.FindModel<hostsim::MethodModel>()->AddCommand(466, u"POST CLICK", [&clicks](hostsim::MethodCall& command) {
    clicks.push_back({command.LongintAt(0), command.LongintAt(1), command.LongintAt(2)});
  });
  hostsim::PluginArea& area = Calendar();
  ClickAt(area, 120, 45);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0][0], 120);
  EXPECT_EQ(clicks[0][1], 45);
  EXPECT_EQ(LastAction(area), 0);  // the host clicks, the plug-in does not

  hostsim::RoutineCall drop(host);
  drop.AddLong(offscreen);
  CallRoutine(55, drop);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace
