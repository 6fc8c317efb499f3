// The month view under the mouse and keyboard, through the loaded module with the simulator's
// clock, keys and cursor: clicks on days and what the routines report of them, double clicks,
// Shift and Control extending a selection, days outside the range, the callback method told of
// each, a day's lines scrolled by holding a scroll mark, clicks on the grid's edges and on a tiny
// area, and a banner's start resized by days (the sizing cursor, the highlight, the date written
// back, the key that cancels, the release outside the area) or dragged instead.
#include <map>
#include <string>
#include <vector>

#include "CalendarOnHost.h"
#include "HostSelectors.h"
#include "MethodModel.h"
#include "win32/key_state.h"
#include "win32/system_clock.h"
#include "win32/user32_cursor.h"
#include "win32/user32_pointer.h"

namespace {

constexpr int16_t kShift = 0x200;
constexpr int16_t kControl = 0x100;

class MouseOnHost : public CalendarOnHost {
 protected:
  // A calendar drawn once, so that its view exists and the rows are known.
  hostsim::PluginArea& Calendar(const Settings& set = nullptr) {
    hostsim::PluginArea& area = AddCalendar(set);
    FreshUpdate(area);
    return area;
  }
  hostsim::AreaEventOutcome ClickDay(hostsim::PluginArea& area, int day, int16_t modifiers = 0, double dx = 100) {
    const auto [v, h] = PointIn(day, dx);
    return areas.Click(area, v, h, modifiers);
  }
  // The callback method of the area records (area id, code) into calls.
  void WatchCallbacks(hostsim::PluginArea& area) {
    if (!watching_) {
      host.FindModel<hostsim::MethodModel>()->AddMethod(u"mOnCalendar", 700, [this](hostsim::MethodCall& method) {
        calls.emplace_back(method.LongintAt(0), method.LongintAt(1));
        method.ReturnLongint(0);
      });
      watching_ = true;
    }
    hostsim::RoutineCall call(host);
    call.AddLong(Id(area));
    call.AddText(u"mOnCalendar");
    CallRoutine(39, call);
  }
  // A calendar whose 14 April holds fourteen lines, L1 to L14, more than its cell shows.
  hostsim::PluginArea& ManyLinesCalendar() {
    Run(u"ARRAY DATE(aMany;14)");
    Run(u"ARRAY TEXT(aManyTexts;14)");
    for (int i = 1; i <= 14; ++i) {
      Run(u"aMany{" + Number(i) + u"}:=!14/04/2021!");
      Run(u"aManyTexts{" + Number(i) + u"}:=\"L" + Number(i) + u"\"");
    }
    return Calendar([](VNAdvancedProperties& s) {
      s.event_dates.SetCString("aMany");
      s.event_text.SetCString("aManyTexts");
    });
  }
  // Presses a day's down mark as the last drawing showed it (the mark's widest line, 7 units
  // long, is the first drawn in black).
  void PressDownMark(hostsim::PluginArea& area) {
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) {
      if (record.shape == "line" && record.rect.Width == 7 && record.rect.Height == 0 && record.colour == 0xFF000000u) {
        areas.Press(area, static_cast<int16_t>(record.rect.Y + 2), static_cast<int16_t>(record.rect.X + 3));
        return;
      }
    }
    ADD_FAILURE() << "no down mark drawn";
  }
  // Where each line L1 to L14 was drawn in the last drawing.
  static std::map<std::u16string, double> LineTops() {
    std::map<std::u16string, double> tops;
    for (const tkgdip::DrawRecord& record : DrawnStrings())
      if (!record.text.empty() && record.text[0] == u'L') tops[record.text] = record.rect.Y;
    return tops;
  }
  static std::vector<PA_VarDate> Aprils(std::initializer_list<int16_t> days) {
    std::vector<PA_VarDate> dates;
    for (int16_t day : days) dates.push_back(April(day));
    return dates;
  }

  std::vector<std::pair<int32_t, int32_t>> calls;

 private:
  bool watching_ = false;
};

TEST_F(MouseOnHost, AClickOnADayIsTakenAndReported) {
  hostsim::PluginArea& area = Calendar();
  WatchCallbacks(area);
  EXPECT_EQ(Val(ClickDay(area, 14).record.value), 301);
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{Id(area), 1}}));
  EXPECT_EQ(LastAction(area), 1);
  const Click click = LastClick(area);
  EXPECT_EQ(click.date, April(14));
  EXPECT_EQ(click.doubleClick, 0);
  const DaysAnswer days = SelectedDays(area);
  EXPECT_EQ(days.first, April(14));
  EXPECT_EQ(days.last, April(14));
  EXPECT_EQ(days.contiguous, 1);
  EXPECT_EQ(days.dates, Aprils({14}));

  // Outside the area's rectangle the click is not the area's.
  EXPECT_EQ(Val(areas.Click(area, 650, 100).record.value), 112);
  EXPECT_EQ(SelectedDays(area).dates, Aprils({14}));

  // The modifier word of the last event: idle events take the keys held then.
  tkwin::SetKeyDown(VK_SHIFT, true);
  area.Send(0);
  EXPECT_EQ(LastClick(area).modifiers, kShift);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MouseOnHost, TwoPressesCloseInPlaceAndTimeAreADoubleClick) {
  hostsim::PluginArea& area = Calendar();
  const struct {
    int16_t dx;
    uint32_t milliseconds;
    int16_t doubleClick;
  } cases[] = {{5, 200, 1}, {10, 200, 0}, {5, 600, 0}, {-9, 400, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    SCOPED_TRACE(c.milliseconds);
    tkwin::AdvanceClock(2000);
    const auto [v, h] = PointIn(14);
    areas.Click(area, v, h);
    EXPECT_EQ(LastClick(area).doubleClick, 0);
    tkwin::AdvanceClock(c.milliseconds);
    areas.Click(area, v, static_cast<int16_t>(h + c.dx));
    EXPECT_EQ(LastClick(area).doubleClick, c.doubleClick);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MouseOnHost, ShiftAndControlExtendTheDaySelectionAsTheSelectionTypeAllows) {
  struct Step {
    int day;
    int16_t modifiers;
  };
  const struct {
    int16_t selectionType;
    std::vector<Step> steps;
    std::vector<PA_VarDate> selected;
    int16_t contiguous;
  } cases[] = {
      {0, {{5, 0}, {8, kShift}, {8, kControl}}, Aprils({8}), 1},
      {1, {{3, kShift}, {6, kShift}}, Aprils({3, 4, 5, 6}), 1},  // no anchor: a plain click first
      {1, {{5, 0}, {8, kShift}, {6, kControl}}, Aprils({5, 6, 7, 8}), 1},
      {2, {{5, 0}, {8, kShift}, {6, kControl}}, Aprils({5, 7, 8}), 0},
      {2, {{10, 0}, {3, kShift}, {20, kControl}}, Aprils({3, 4, 5, 6, 7, 8, 9, 10, 20}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selectionType);
    hostsim::PluginArea& area = Calendar([&c](VNAdvancedProperties& s) { s.selection_type = c.selectionType; });
    for (const Step& step : c.steps) {
      tkwin::AdvanceClock(1000);
      ClickDay(area, step.day, step.modifiers);
    }
    const DaysAnswer days = SelectedDays(area);
    EXPECT_EQ(days.dates, c.selected);
    EXPECT_EQ(days.first, c.selected.front());
    EXPECT_EQ(days.last, c.selected.back());
    EXPECT_EQ(days.contiguous, c.contiguous);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The day a Shift-click extends from is a cell of the grid it was clicked in: once another month
// is shown (its grid starts elsewhere, and the days selected are gone), a Shift-click selects its
// own day alone, as when nothing was clicked before.
TEST_F(MouseOnHost, AShiftClickAfterTheMonthChangedSelectsItsDayAlone) {
  hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) { s.selection_type = 1; });
  ClickDay(area, 10);
  hostsim::RoutineCall may(host);
  may.AddLong(Id(area));
  may.AddDate(1, 5, 2021);
  may.AddDate(31, 5, 2021);
  CallRoutine(27, may);
  FreshUpdate(area);
  const auto twentieth = Drawn(u"20");  // 20 May, the grid running from 25 April to 5 June
  ASSERT_EQ(twentieth.size(), 1u);
  tkwin::AdvanceClock(1000);
  areas.Click(area, static_cast<int16_t>(twentieth[0].rect.Y + 30), static_cast<int16_t>(twentieth[0].rect.X + 50),
              kShift);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{20, 5, 2021}));
  EXPECT_EQ(SelectedDays(area).dates, std::vector<PA_VarDate>{(PA_VarDate{20, 5, 2021})});
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MouseOnHost, ADayOutsideTheRangeIsReportedButNotSelected) {
  hostsim::PluginArea& area = Calendar();  // every day of the grid shown
  ClickDay(area, 5);
  ClickDay(area, -3);  // 28 March
  EXPECT_EQ(LastAction(area), 1);
  EXPECT_EQ(LastClick(area).date, (PA_VarDate{28, 3, 2021}));
  EXPECT_EQ(SelectedDays(area).dates, Aprils({5}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Clicks on and around the grid's edges: the bottom edge belongs to the last week, a point past
// the area is no day.
TEST_F(MouseOnHost, ClicksOnTheGridsEdges) {
  hostsim::PluginArea& area = Calendar();
  const struct {
    int16_t vertical, horizontal;
    int16_t action;
    PA_VarDate date;
  } cases[] = {
      {597, 100, 1, April(25)}, {598, 100, 1, April(25)}, {598, 2, 1, April(25)},
      {598, 1402, 1, PA_VarDate{1, 5, 2021}}, {599, 100, 0, kNullDate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertical * 10000 + c.horizontal);
    tkwin::AdvanceClock(1000);
    areas.Click(area, c.vertical, c.horizontal);
    EXPECT_EQ(LastAction(area), c.action);
    if (c.action == 1) {
      EXPECT_EQ(LastClick(area).date, c.date);
    }
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The grid's right edge belongs to the last column shown: with Saturdays hidden, a click there is
// on the Friday, never on the Saturday that no one sees.
TEST_F(MouseOnHost, TheGridsRightEdgeIsInTheLastColumnShown) {
  hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) {
    s.hide_saturday = 1;
    s.selection_type = 1;
  });
  const auto [v, h] = PointIn(16);  // Friday 16 April
  areas.Click(area, v, 1402);
  EXPECT_EQ(LastAction(area), 1);
  EXPECT_EQ(LastClick(area).date, April(16));
  EXPECT_EQ(SelectedDays(area).dates, Aprils({16}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A slow callback of a press on an event may leave the host with the release and a second press
// queued, so that the second press comes with no idle event between: it starts a press of its
// own. On a day, moving then selects nothing more and drags nothing.
TEST_F(MouseOnHost, APressWithNoReleaseSeenSinceTheLastStartsAfresh) {
  Run(u"ARRAY DATE(aOne;1)");
  Run(u"ARRAY TEXT(aOneTexts;1)");
  Run(u"aOne{1}:=!14/04/2021!");
  Run(u"aOneTexts{1}:=\"Lunch\"");
  hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) {
    s.event_dates.SetCString("aOne");
    s.event_text.SetCString("aOneTexts");
    s.event_selection = 1;
    s.event_src_drag_code1.SetCString("A");
  });
  const auto lunch = Drawn(u"Lunch");
  ASSERT_EQ(lunch.size(), 1u);
  hostsim::DragPlan plan;
  plan.valueIsRectangle = true;
  areas.PlanDrag(plan);
  areas.Press(area, static_cast<int16_t>(lunch[0].rect.Y + 4), static_cast<int16_t>(lunch[0].rect.X + 4));
  EXPECT_EQ(LastAction(area), 3);
  tkwin::AdvanceClock(1000);
  const auto [v, h] = PointIn(20);
  areas.Press(area, v, h);
  areas.MoveTo(area, static_cast<int16_t>(v + 5), static_cast<int16_t>(h + 5));
  EXPECT_TRUE(areas.drags().empty());
  EXPECT_EQ(LastAction(area), 1);
  EXPECT_EQ(SelectedDays(area).dates, Aprils({20}));
  areas.Release(area);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The area's right and bottom edges belong to it: a click there is the area's (the view takes it
// and the object method is asked for); one unit past them it is not.
TEST_F(MouseOnHost, TheAreasRightAndBottomEdgesAreInside) {
  hostsim::PluginArea& area = Calendar();
  const struct {
    int16_t vertical, horizontal;
    int64_t answer;
  } cases[] = {{600, 1403, 301}, {600, 700, 301}, {300, 1403, 301}, {601, 700, 112}, {300, 1404, 112}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertical * 10000 + c.horizontal);
    tkwin::AdvanceClock(1000);
    EXPECT_EQ(Val(areas.Click(area, c.vertical, c.horizontal).record.value), c.answer);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// An area too small for its grid takes presses, moves and releases anywhere without harm.
TEST_F(MouseOnHost, ATinyAreaTakesTheMouseAnywhere) {
  for (const PA_AreaRect rect : {PA_AreaRect{0, 0, 10, 10}, PA_AreaRect{0, 0, 1, 1}, PA_AreaRect{0, 0, 40, 3}}) {
    SCOPED_TRACE(rect.bottom * 100 + rect.right);
    hostsim::PluginArea& area = AddCalendar(
        [](VNAdvancedProperties& s) {
          s.selection_type = 2;
          s.event_selection = 1;
        },
        rect);
    FreshUpdate(area);
    for (int16_t v = -1; v <= rect.bottom + 1; ++v) {
      for (int16_t h = -1; h <= rect.right + 1; h += 2) {
        tkwin::AdvanceClock(700);
        areas.Press(area, v, h, kShift);
        areas.MoveTo(area, static_cast<int16_t>(v + 1), static_cast<int16_t>(h - 1));
        areas.Release(area);
        const int16_t action = LastAction(area);
        EXPECT_TRUE(action == 0 || action == 1) << action;
      }
    }
    FreshUpdate(area);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A day with more lines than it shows: holding the button on its down mark moves the lines up
// 10 units at once, then every 6 ticks from idle events, until the last line shows; the marks
// turn black where there is more to see and grey where there is not.
TEST_F(MouseOnHost, HoldingAScrollMarkStepsTheDaysLines) {
  Run(u"ARRAY DATE(aMany;14)");
  Run(u"ARRAY TEXT(aManyTexts;14)");
  for (int i = 1; i <= 14; ++i) {
    Run(u"aMany{" + Number(i) + u"}:=!14/04/2021!");
    Run(u"aManyTexts{" + Number(i) + u"}:=\"L" + Number(i) + u"\"");
  }
  hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) {
    s.event_dates.SetCString("aMany");
    s.event_text.SetCString("aManyTexts");
  });
  struct Marks {
    double x = 0, y = 0;
    uint32_t up = 0, down = 0;
    bool found = false;
  };
  // The marks' widest lines, 7 units long, as they are drawn: the down mark's top row, then the
  // up mark's bottom row.
  const auto marks = [] {
    Marks m;
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) {
      if (record.shape != "line" || record.rect.Width != 7 || record.rect.Height != 0) continue;
      if (!m.found) {
        m = Marks{record.rect.X, record.rect.Y, 0, record.colour, true};
      } else {
        m.up = record.colour;
      }
    }
    return m;
  };
  // Where each line was drawn.
  const auto lines = [] {
    std::map<std::u16string, double> tops;
    for (const tkgdip::DrawRecord& record : DrawnStrings())
      if (!record.text.empty() && record.text[0] == u'L') tops[record.text] = record.rect.Y;
    return tops;
  };
  const auto shift = [](const std::map<std::u16string, double>& before, const std::map<std::u16string, double>& after) {
    for (const auto& [text, top] : after)
      if (before.count(text) != 0) return before.at(text) - top;
    return -1.0;
  };

  const Marks first = marks();
  ASSERT_TRUE(first.found);
  const uint32_t black = first.down;
  EXPECT_NE(first.up, black);  // nothing above yet
  EXPECT_EQ(lines().count(u"L14"), 0u);
  std::map<std::u16string, double> before = lines();
  areas.Press(area, static_cast<int16_t>(first.y + 2), static_cast<int16_t>(first.x + 3));  // the down mark
  EXPECT_EQ(LastAction(area), 0);
  FreshUpdate(area);
  std::map<std::u16string, double> now = lines();
  EXPECT_EQ(shift(before, now), 10);
  Marks shown = marks();
  EXPECT_EQ(shown.up, black);
  std::vector<double> steps;
  for (int i = 0; i < 40 && shown.down == black; ++i) {
    before = now;
    tkwin::AdvanceClock(50);  // 3 ticks: too soon
    area.Send(0);
    FreshUpdate(area);
    EXPECT_EQ(shift(before, lines()), 0);
    tkwin::AdvanceClock(70);  // 7 ticks since the last step
    area.Send(0);
    FreshUpdate(area);
    now = lines();
    steps.push_back(shift(before, now));
    shown = marks();
    if (i == 39) ADD_FAILURE() << "the lines never reached their end";
  }
  ASSERT_FALSE(steps.empty());
  for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], 10);
  EXPECT_GT(steps.back(), 0);
  EXPECT_LE(steps.back(), 10);
  EXPECT_EQ(lines().count(u"L14"), 1u);
  EXPECT_NE(shown.down, black);
  EXPECT_EQ(shown.up, black);
  // No further step once the last line shows.
  tkwin::AdvanceClock(200);
  area.Send(0);
  before = lines();
  FreshUpdate(area);
  EXPECT_EQ(shift(before, lines()), 0);
  areas.Release(area);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The callback told of a press on a day's down mark shows another range: the day whose lines the
// mark scrolled is drawn elsewhere, and the place held shows another day. Holding the button
// there scrolls nothing.
TEST_F(MouseOnHost, AScrollMarkHeldWhileAnotherRangeIsShownScrollsNothing) {
  hostsim::PluginArea& area = ManyLinesCalendar();
  host.FindModel<hostsim::MethodModel>()->AddMethod(u"mShowOther", 701, [this, &area](hostsim::MethodCall& method) {
    if (method.LongintAt(1) == 0) {
      hostsim::RoutineCall range(host);
      range.AddLong(Id(area));
      range.AddDate(11, 4, 2021);
      range.AddDate(10, 5, 2021);
      CallRoutine(27, range);
    }
    method.ReturnLongint(0);
  });
  hostsim::RoutineCall callback(host);
  callback.AddLong(Id(area));
  callback.AddText(u"mShowOther");
  CallRoutine(39, callback);
  PressDownMark(area);
  FreshUpdate(area);  // the lines of 14 April, in the first week from 11 April, from their first
  const std::map<std::u16string, double> before = LineTops();
  ASSERT_EQ(before.count(u"L1"), 1u);
  for (int i = 0; i < 3; ++i) {
    tkwin::AdvanceClock(120);
    area.Send(0);
  }
  FreshUpdate(area);
  EXPECT_EQ(LineTops(), before);
  areas.Release(area);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The view takes one key, 153, and only while a press is tracked: arrows, page keys, Home, End,
// Tab, Return, Delete and Escape, with or without Shift and Control, are left to the host (112)
// and change neither the day selected nor what the last click reported; while a scroll mark is
// held they leave the scrolling on, and 153 stops it. An area not drawn yet takes no key.
TEST_F(MouseOnHost, OnlyKey153IsTakenAndOnlyWhileAPressIsTracked) {
  const auto sendKey = [this](hostsim::PluginArea& area, int16_t event, int16_t key, int16_t modifiers = 0) {
    hostsim::PendingKey pending;
    pending.character = key;
    pending.modifiers = key;  // the key value
    areas.SetPendingKey(pending);
    hostsim::AreaEventInput input;
    input.modifiers = modifiers;
    return Val(area.Send(event, input).record.value);
  };
  hostsim::PluginArea& area = ManyLinesCalendar();
  WatchCallbacks(area);
  ClickDay(area, 5);
  calls.clear();
  for (const int16_t key : {28, 29, 30, 31, 11, 12, 1, 4, 9, 13, 3, 127, 8, 27, 153}) {
    for (const int16_t modifiers : {int16_t{0}, kShift, kControl, static_cast<int16_t>(kShift | kControl)}) {
      for (const int16_t event : {3, 5}) {
        SCOPED_TRACE(key * 10000 + modifiers * 10 + event);
        EXPECT_EQ(sendKey(area, event, key, modifiers), 112);
      }
    }
  }
  EXPECT_EQ(SelectedDays(area).dates, Aprils({5}));
  EXPECT_EQ(LastAction(area), 1);
  EXPECT_EQ(LastClick(area).date, April(5));
  EXPECT_TRUE(calls.empty());

  PressDownMark(area);
  const auto stepped = [&] {
    FreshUpdate(area);
    const std::map<std::u16string, double> before = LineTops();
    tkwin::AdvanceClock(120);
    area.Send(0);
    FreshUpdate(area);
    return before != LineTops();
  };
  EXPECT_EQ(sendKey(area, 3, 27), 112);
  EXPECT_TRUE(stepped());
  EXPECT_EQ(sendKey(area, 3, 153), 0) << "the view took the key";
  EXPECT_FALSE(stepped());
  areas.Release(area);

  hostsim::PluginArea& undrawn = AddCalendar();
  EXPECT_EQ(sendKey(undrawn, 3, 153), 112);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// One banner from Monday the 12th to Wednesday the 14th: its piece starts at x = 204.
class BannerOnHost : public MouseOnHost {
 protected:
  void SetUp() override {
    MouseOnHost::SetUp();
    Run(u"ARRAY DATE(aStarts;1)");
    Run(u"ARRAY DATE(aEnds;1)");
    Run(u"ARRAY TEXT(aBanners;1)");
    Run(u"aStarts{1}:=!12/04/2021!");
    Run(u"aEnds{1}:=!14/04/2021!");
    Run(u"aBanners{1}:=\"Trip\"");
  }
  hostsim::PluginArea& BannerCalendar(bool withDragCode = false) {
    return Calendar([withDragCode](VNAdvancedProperties& s) {
      s.banner_start_dates.SetCString("aStarts");
      s.banner_end_dates.SetCString("aEnds");
      s.banner_text.SetCString("aBanners");
      if (withDragCode) s.event_src_drag_code1.SetCString("A");
    });
  }
  // A press dx units inside the banner piece's left end.
  void PressBanner(hostsim::PluginArea& area, double dx) {
    const auto text = Drawn(u"Trip");
    ASSERT_EQ(text.size(), 1u);
    areas.Press(area, static_cast<int16_t>(text[0].rect.Y + 4), static_cast<int16_t>(kPieceLeft + dx));
  }
  void MoveToDay(hostsim::PluginArea& area, int day) {
    const auto [v, h] = PointIn(day);
    areas.MoveTo(area, v, h);
  }
  static constexpr double kPieceLeft = 204;
  // A press this far inside the piece's left end lies 4 units inside its right end (798).
  static constexpr double kNearTheEnd = 590;
};

TEST_F(BannerOnHost, PressingNearTheStartResizesItByDays) {
  const struct {
    int target;
    bool highlighted;
    PA_VarDate start;  // as written back
  } cases[] = {
      {10, true, April(10)},   // two days earlier
      {14, true, April(14)},   // onto its last day: one day left
      {15, false, April(12)},  // onto the exclusive end: refused
      {17, false, April(12)},  // past it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Run(u"aStarts{1}:=!12/04/2021!");
    hostsim::PluginArea& area = BannerCalendar();
    WatchCallbacks(area);
    PressBanner(area, 11);
    EXPECT_EQ(LastAction(area), 3);
    EXPECT_EQ(SelectedItem(area), (std::pair<int16_t, int16_t>{2, 1}));
    EXPECT_EQ(tkwin::CurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
    const int before = areas.redrawRequests(area);
    MoveToDay(area, c.target);
    EXPECT_EQ(tkwin::CurrentCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
    EXPECT_EQ(areas.redrawRequests(area) > before, c.highlighted);
    FreshUpdate(area);
    EXPECT_EQ(HighlightDrawn(), c.highlighted);
    if (c.highlighted) {
      // The frame's pixels on the left edge of the target cell are blue.
      const auto [v, h] = PointIn(c.target, 0);
      const COLORREF pixel = GetPixel(area.deviceContext(), h, v);
      EXPECT_GT((pixel >> 16) & 0xFF, (pixel & 0xFF) + 40) << std::hex << pixel;
    }
    areas.Release(area);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{c.start});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(14)});
    EXPECT_EQ(LastAction(area), c.highlighted ? 5 : 3);
    EXPECT_EQ(ResizedBanner(area), c.highlighted ? 1 : 0);
    EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{Id(area), c.highlighted ? 5 : 3}));
    FreshUpdate(area);
    EXPECT_FALSE(HighlightDrawn());
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Dates held in reverse order show the banner from the earlier to the later: a resize moves the
// end pressed, and both dates go back in the order shown.
TEST_F(BannerOnHost, AReversedBannerIsResizedAsItIsShown) {
  const struct {
    double dx;
    int target;
    PA_VarDate start, end;  // as written back
  } cases[] = {
      {11, 10, April(10), April(14)},           // its start, the 12th, two days earlier
      {kNearTheEnd, 16, April(12), April(16)},  // its end, the 14th, two days later
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Run(u"aStarts{1}:=!14/04/2021!");
    Run(u"aEnds{1}:=!12/04/2021!");
    hostsim::PluginArea& area = BannerCalendar();
    PressBanner(area, c.dx);
    MoveToDay(area, c.target);
    areas.Release(area);
    EXPECT_EQ(LastAction(area), 5);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{c.start});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{c.end});
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A resize the host fails half-way leaves the banner as it was. Held in reverse order, both dates
// change: the end array took the later date, then the start array's write was refused, and the
// banner held its later date twice (the 12th lost). An end array whose lookup failed may hold the
// end: the start moved alone onto it lost the 14th.
TEST_F(BannerOnHost, AResizeTheHostFailsHalfWayLeavesTheBannerAsItWas) {
  const struct {
    int32_t selector;
    int nth;
    const char* what;
  } cases[] = {
      {eHS_SetVariable, 2, "the second write refused"},
      {eHS_GetVariable, 2, "the end's lookup answers an error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(u"aStarts{1}:=!14/04/2021!");
    Run(u"aEnds{1}:=!12/04/2021!");
    hostsim::PluginArea& area = BannerCalendar();
    PressBanner(area, 11);
    MoveToDay(area, 10);
    host.faults().ErrorOn(c.selector, c.nth, -108);
    areas.Release(area);
    host.faults().Clear();
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(14)});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(12)});
    EXPECT_NE(LastAction(area), 5);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The host arrays may change between the press and the release: the start written never passes
// the end, nor the end the start.
TEST_F(BannerOnHost, AResizeStopsAtTheOtherEnd) {
  const struct {
    double dx;
    int target;
    const char16_t* meanwhile;
  } cases[] = {
      {11, 14, u"aEnds{1}:=!13/04/2021!"},           // the start moved onto the 14th, the end now the 13th
      {kNearTheEnd, 12, u"aStarts{1}:=!13/04/2021!"},  // the end moved onto the 12th, the start now the 13th
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Run(u"aStarts{1}:=!12/04/2021!");
    Run(u"aEnds{1}:=!14/04/2021!");
    hostsim::PluginArea& area = BannerCalendar();
    PressBanner(area, c.dx);
    MoveToDay(area, c.target);
    Run(c.meanwhile);
    areas.Release(area);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(13)});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(13)});
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// One array may hold both dates of one-day banners: a resize moves the banner's one date to the
// day chosen, whichever end was pressed.
TEST_F(BannerOnHost, AOneDayBannerWhoseDatesShareAnArrayMovesWithEitherEnd) {
  const struct {
    double dx;  // inside the piece's left end; the piece of the 12th ends at 398
    int target;
  } cases[] = {{11, 10}, {190, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Run(u"aStarts{1}:=!12/04/2021!");
    hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) {
      s.banner_start_dates.SetCString("aStarts");
      s.banner_end_dates.SetCString("aStarts");
      s.banner_text.SetCString("aBanners");
    });
    PressBanner(area, c.dx);
    MoveToDay(area, c.target);
    areas.Release(area);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(static_cast<int16_t>(c.target))});
    EXPECT_EQ(LastAction(area), 5);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// In a narrow area (columns 12 units wide) the 12 units that take a press for a resize reach into
// the day beside the banner's end: a press there moves the end pressed onto the day the pointer
// shows, as a press on that end's own day does.
TEST_F(BannerOnHost, AResizePressedBesideItsEndsDayMovesTheEndToTheDayShown) {
  // Columns from x = 2, 12 wide; the piece of the 12th to the 14th (columns 2 to 4) runs from 16
  // (4 in from its start) to 46 (2 in from its end, the view's left taken as the band's).
  const auto columnMiddle = [](int column) { return static_cast<int16_t>(2 + (column - 1) * 12 + 6); };
  const struct {
    const char* name;
    int16_t x;       // the press, in the 13th's column (26 to 38)
    int target;      // the day moved to, in the same week (the 11th in column 1)
    PA_VarDate start, end;
  } cases[] = {
      {"start", 27, 11, April(11), April(14)},
      {"end", 36, 16, April(12), April(16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(u"aStarts{1}:=!12/04/2021!");
    Run(u"aEnds{1}:=!14/04/2021!");
    hostsim::PluginArea& area = AddCalendar(
        [](VNAdvancedProperties& s) {
          s.banner_start_dates.SetCString("aStarts");
          s.banner_end_dates.SetCString("aEnds");
          s.banner_text.SetCString("aBanners");
        },
        PA_AreaRect{0, 0, 600, 87});
    FreshUpdate(area);
    const auto text = Drawn(u"Trip");
    ASSERT_EQ(text.size(), 1u);
    const auto v = static_cast<int16_t>(text[0].rect.Y + 4);
    areas.Press(area, v, c.x);
    EXPECT_EQ(LastAction(area), 3);
    areas.MoveTo(area, v, columnMiddle(c.target - 10));
    areas.Release(area);
    EXPECT_EQ(LastAction(area), 5);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{c.start});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{c.end});
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A second press with no release seen since a resize showed its highlight: released where it was
// pressed, it changes nothing, as a press and release on the banner's end do.
TEST_F(BannerOnHost, APressWithNoReleaseSeenSinceAResizeForgetsItsHighlight) {
  hostsim::PluginArea& area = BannerCalendar();
  PressBanner(area, 11);
  MoveToDay(area, 10);
  PressBanner(area, 11);
  areas.Release(area);
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(12)});
  EXPECT_EQ(LastAction(area), 3);
  FreshUpdate(area);
  EXPECT_FALSE(HighlightDrawn());
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(BannerOnHost, Key153CancelsTheResize) {
  hostsim::PluginArea& area = BannerCalendar();
  PressBanner(area, 11);
  MoveToDay(area, 10);
  hostsim::PendingKey key;
  key.character = 27;
  key.modifiers = 153;  // the key value
  areas.SetPendingKey(key);
  EXPECT_EQ(Val(area.Send(3).record.value), 0) << "the view took the key";
  areas.Release(area);
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(12)});
  EXPECT_EQ(LastAction(area), 3);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(BannerOnHost, AReleaseOutsideTheAreaEndsThePressAtTheNextIdleEvent) {
  hostsim::PluginArea& area = BannerCalendar();
  PressBanner(area, 11);
  MoveToDay(area, 10);
  area.Send(0);  // the button is still down
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(12)});
  SetCursorPos(5000, 5000);
  tkwin::SetKeyDown(VK_LBUTTON, false);
  area.Send(0);
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(10)});
  EXPECT_EQ(LastAction(area), 5);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(BannerOnHost, PressingFurtherInsideDragsTheBannerWhenTheAreaHasADragCode) {
  for (const bool withDragCode : {false, true}) {
    SCOPED_TRACE(withDragCode);
    hostsim::PluginArea& area = BannerCalendar(withDragCode);
    hostsim::DragPlan plan;
    plan.valueIsRectangle = true;
    areas.PlanDrag(plan);
    const size_t drags = areas.drags().size();
    PressBanner(area, 12);
    MoveToDay(area, 10);
    EXPECT_EQ(tkwin::CurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_EQ(areas.drags().size(), drags + (withDragCode ? 1 : 0));
    EXPECT_EQ(LastAction(area), withDragCode ? 4 : 3);
    if (withDragCode) {
      const hostsim::DragRun& run = areas.drags().back();
      EXPECT_EQ(run.source, area.name());
      EXPECT_EQ(Val(run.rectangle.left), kPieceLeft);
      EXPECT_EQ(Val(run.rectangle.right), 4 * kColumnWidth - 2);
      const auto text = Drawn(u"Trip");
      ASSERT_EQ(text.size(), 1u);
      EXPECT_LT(Val(run.rectangle.top), text[0].rect.Y);
      EXPECT_GT(Val(run.rectangle.bottom), text[0].rect.Y);
    }
    areas.Release(area);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(12)});
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}


// A banner cut at the range start (Thursday 1 April) has no start mark: its piece begins 2 units
// left of its first day, over the last units of the day before. A press there drags the banner
// from its first day shown, not from the day before, which it does not cover.
TEST_F(BannerOnHost, ABannerPressedOnItsFirstUnitIsDraggedFromItsFirstDay) {
  Run(u"aStarts{1}:=!30/03/2021!");
  Run(u"aEnds{1}:=!02/04/2021!");
  hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) {
    s.banner_start_dates.SetCString("aStarts");
    s.banner_end_dates.SetCString("aEnds");
    s.banner_text.SetCString("aBanners");
    s.event_src_drag_code1.SetCString("A");
    s.unused_days = 0;
  });
  const auto text = Drawn(u"Trip");
  ASSERT_EQ(text.size(), 1u);
  hostsim::DragPlan plan;
  plan.valueIsRectangle = true;
  areas.PlanDrag(plan);
  const size_t drags = areas.drags().size();
  const auto v = static_cast<int16_t>(text[0].rect.Y + 4);
  const auto firstUnit = static_cast<int16_t>(4 * kColumnWidth);  // the 1st's column begins at 802
  areas.Press(area, v, firstUnit);
  EXPECT_EQ(LastAction(area), 3) << "the banner is pressed";
  areas.MoveTo(area, v, static_cast<int16_t>(firstUnit + 3));
  ASSERT_EQ(areas.drags().size(), drags + 1);
  EXPECT_EQ(Val(areas.drags().back().rectangle.left), firstUnit);
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{2, 1}, April(1)}));
  areas.Release(area);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code may show another range while a banner is resized: the day highlighted was a cell of
// the grid no longer drawn. Releasing there writes nothing; once the pointer moves over the new
// grid, the release moves the end pressed by the days from the day pressed.
TEST_F(BannerOnHost, AResizeWhoseGridMovedWritesOnlyADayOfTheNewGrid) {
  const struct {
    double dx;
    int target;     // an April day, in the grid of April
    int newTarget;  // an April day, in the grid from Sunday 11 April
    PA_VarDate start, end;
  } cases[] = {
      {11, 10, 11, April(11), April(14)},
      {kNearTheEnd, 16, 20, April(12), April(20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    for (const bool movedAgain : {false, true}) {
      SCOPED_TRACE(movedAgain);
      Run(u"aStarts{1}:=!12/04/2021!");
      Run(u"aEnds{1}:=!14/04/2021!");
      hostsim::PluginArea& area = BannerCalendar();
      PressBanner(area, c.dx);
      MoveToDay(area, c.target);
      hostsim::RoutineCall range(host);
      range.AddLong(Id(area));
      range.AddDate(11, 4, 2021);
      range.AddDate(10, 5, 2021);
      CallRoutine(27, range);
      Update(area);  // five weeks from 11 April: two weeks later than April's grid
      if (movedAgain) MoveToDay(area, c.newTarget - 14);
      areas.Release(area);
      EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{movedAgain ? c.start : April(12)});
      EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{movedAgain ? c.end : April(14)});
      EXPECT_EQ(LastAction(area), movedAgain ? 5 : 3);
    }
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}


// The first and last day of ranges that routine 27 takes, at its year limits, in a grid of four
// weeks and in a grid of one week: each is the day clicked, reported and selected.
TEST_F(MouseOnHost, TheFirstAndLastDaysOfARangeAreClickedAtTheDateLimits) {
  const struct {
    PA_VarDate first, last;
  } cases[] = {
      {{1, 12, 2039}, {31, 12, 2039}},
      {{1, 1, 1904}, {31, 1, 1904}},
      {{1, 2, 2015}, {28, 2, 2015}},  // Sunday to Saturday: four weeks
      {{15, 4, 2021}, {15, 4, 2021}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    hostsim::PluginArea& area = Calendar([](VNAdvancedProperties& s) { s.selection_type = 1; });
    hostsim::RoutineCall range(host);
    range.AddLong(Id(area));
    range.AddDate(c.first.day, c.first.month, c.first.year);
    range.AddDate(c.last.day, c.last.month, c.last.year);
    CallRoutine(27, range);
    FreshUpdate(area);
    for (const bool first : {true, false}) {
      const PA_VarDate date = first ? c.first : c.last;
      // The number drawn first for the first day, last for the last (the grid shows other months'
      // days with the same numbers).
      std::vector<tkgdip::DrawRecord> drawn = Drawn(Number(date.day));
      ASSERT_FALSE(drawn.empty());
      const tkgdip::DrawRecord& number = first ? drawn.front() : drawn.back();
      tkwin::AdvanceClock(1000);
      areas.Click(area, static_cast<int16_t>(number.rect.Y + 20), static_cast<int16_t>(number.rect.X + 30));
      EXPECT_EQ(LastAction(area), 1);
      EXPECT_EQ(LastClick(area).date, date);
      EXPECT_EQ(SelectedDays(area).dates, std::vector<PA_VarDate>{date});
    }
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace
