// Drag and drop through the loaded module, driven by the simulator's drags on a placed form: an
// event or banner dragged within its area (dates written back, the callback told), between areas
// by drag codes, and from outside the module (codes on the pasteboard, "_external" and the
// callback's answer); what the pasteboard carries; what the drag-state routines answer after a
// drag, also when its source area was deleted meanwhile; how often a drag-over asks for a redraw.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BlockView.h"
#include "HostSelectors.h"
#include "CalendarOnHost.h"
#include "MethodModel.h"
#include "PasteboardModel.h"
#include "binding/cut_array_answers.h"
#include "win32/system_clock.h"

namespace {

const std::u16string kAreaObjectType = u"org.vintrel.vn.object";
const std::u16string kTextType = u"tk.host.private.text.utf16";
const std::u16string kCodesType = u"org.vintrel.drag.srccodes";
const std::u16string kExternalRefType = u"org.vintrel.planner.dragref";
constexpr int32_t kDragProcess = 4;
constexpr int32_t kAreaProcess = 1;  // the simulator's process of every area

hostsim::Bytes Utf16Bytes(const std::u16string& text, bool terminated) {
  std::u16string units = text;
  if (terminated) units.push_back(0);
  hostsim::Bytes bytes(units.size() * 2);
  if (!bytes.empty()) std::memcpy(bytes.data(), units.data(), bytes.size());
  return bytes;
}

// The drag codes of an area: what its events carry, what a day, an event and a banner take.
struct Codes {
  using List = std::vector<const char*>;
  Codes(List sourceCodes = {}, List dayCodes = {}, List eventCodes = {}, List bannerCodes = {})
      : source(std::move(sourceCodes)), day(std::move(dayCodes)), event(std::move(eventCodes)),
        banner(std::move(bannerCodes)) {}
  List source, day, event, banner;
};

// What the host does wrong during a drop: the nth lookup of the dragged item's date arrays answers
// an error, no answer, or an array cut short (cut_array_answers.h); or the nth write is refused.
enum class DropFault { kNone, kError, kNoAnswer, kNoStorage, kElementZeroOnly, kRefused };

class DragOnHost : public CalendarOnHost {
 protected:
  using Calls = std::vector<std::pair<int32_t, int32_t>>;

  void SetUp() override {
    CalendarOnHost::SetUp();
    areas.PlaceForm(300, 200);
    // Lunch on the 14th, the dentist on the 20th; a trip from the 28th to the 29th.
    for (const char16_t* line :
         {u"ARRAY DATE(aDates;2)", u"ARRAY TEXT(aTexts;2)", u"aDates{1}:=!14/04/2021!",
          u"aDates{2}:=!20/04/2021!", u"aTexts{1}:=\"Lunch\"", u"aTexts{2}:=\"Dentist\"",
          u"ARRAY DATE(aStarts;1)", u"ARRAY DATE(aEnds;1)", u"ARRAY TEXT(aBanners;1)",
          u"aStarts{1}:=!28/04/2021!", u"aEnds{1}:=!29/04/2021!", u"aBanners{1}:=\"Trip\""})
      Run(line);
    host.FindModel<hostsim::MethodModel>()->AddMethod(u"mOnCalendar", 700, [this](hostsim::MethodCall& method) {
      calls.emplace_back(method.LongintAt(0), method.LongintAt(1));
      if (method.LongintAt(1) == 8) {
        method.error = callbackError;
        method.ReturnLongint(takeDrop);
      } else {
        method.ReturnLongint(0);
      }
      if (onCallback) onCallback(method.LongintAt(1));
    });
  }

  // Shows May 2021 in the area (routine 27) and draws it.
  void ShowMay(hostsim::PluginArea& area) {
    hostsim::RoutineCall range(host);
    range.AddLong(Id(area));
    range.AddDate(1, 5, 2021);
    range.AddDate(31, 5, 2021);
    CallRoutine(27, range);
    FreshUpdate(area);
  }

  // A calendar with the events and banner above, the drag codes given and the callback method,
  // and whatever else the last argument sets; drawn once.
  hostsim::PluginArea& DragCalendar(const Codes& codes, PA_AreaRect rect = kMonthRect,
                                    const std::function<void(VNAdvancedProperties&)>& more = nullptr) {
    hostsim::PluginArea& area = AddCalendar(
        [&codes, &more](VNAdvancedProperties& s) {
          s.event_dates.SetCString("aDates");
          s.event_text.SetCString("aTexts");
          s.banner_start_dates.SetCString("aStarts");
          s.banner_end_dates.SetCString("aEnds");
          s.banner_text.SetCString("aBanners");
          s.event_selection = 1;
          s.banner_resize = 0;
          XF::UString* lists[4][4] = {
              {&s.event_src_drag_code1, &s.event_src_drag_code2, &s.event_src_drag_code3, &s.event_src_drag_code4},
              {&s.day_dest_drag_code1, &s.day_dest_drag_code2, &s.day_dest_drag_code3, &s.day_dest_drag_code4},
              {&s.event_dest_drag_code1, &s.event_dest_drag_code2, &s.event_dest_drag_code3, &s.event_dest_drag_code4},
              {&s.banner_dest_drag_code1, &s.banner_dest_drag_code2, &s.banner_dest_drag_code3,
               &s.banner_dest_drag_code4}};
          const std::vector<const char*>* given[4] = {&codes.source, &codes.day, &codes.event, &codes.banner};
          for (int list = 0; list < 4; ++list)
            for (size_t i = 0; i < given[list]->size() && i < 4; ++i) lists[list][i]->SetCString((*given[list])[i]);
          if (more) more(s);
        },
        rect);
    hostsim::RoutineCall call(host);
    call.AddLong(Id(area));
    call.AddText(u"mOnCalendar");
    CallRoutine(39, call);
    FreshUpdate(area);
    return area;
  }

  // Where an item's text was drawn in the last update, a few units inside its line.
  std::pair<int16_t, int16_t> PointOnText(const std::u16string& text) {
    const auto drawn = Drawn(text);
    EXPECT_EQ(drawn.size(), 1u) << "where is the text drawn?";
    if (drawn.empty()) return {0, 0};
    return {static_cast<int16_t>(drawn[0].rect.Y + 4), static_cast<int16_t>(drawn[0].rect.X + 4)};
  }

  // Presses on the item's text and moves: the module starts the host's drag, which runs along
  // the path; then the button is released.
  const hostsim::DragRun* DragText(hostsim::PluginArea& area, const std::u16string& text,
                                   std::vector<std::pair<int16_t, int16_t>> path) {
    return DragFrom(area, PointOnText(text), std::move(path));
  }
  const hostsim::DragRun* DragFrom(hostsim::PluginArea& area, std::pair<int16_t, int16_t> point,
                                   std::vector<std::pair<int16_t, int16_t>> path) {
    hostsim::DragPlan plan;
    plan.path = std::move(path);
    plan.sourceProcess = kDragProcess;
    plan.valueIsRectangle = true;
    areas.PlanDrag(plan);
    const size_t before = areas.drags().size();
    const auto [v, h] = point;
    areas.Press(area, v, h);
    areas.MoveTo(area, v, static_cast<int16_t>(h + 3));
    areas.Release(area);
    return areas.drags().size() == before + 1 ? &areas.drags().back() : nullptr;
  }

  const hostsim::DragRun& DragFromOutside(const hostsim::Pasteboard& board,
                                          std::vector<std::pair<int16_t, int16_t>> path) {
    hostsim::DragPlan plan;
    plan.path = std::move(path);
    plan.sourceProcess = kDragProcess;
    areas.PlanDrag(plan);
    return areas.RunDragFromOutside(board);
  }

  // Drags the item along the path with the fault planned once the drag runs (the lookups and
  // writes of the arrays then are the drop's); answers the drag and how many lookups of the arrays
  // the drop made.
  std::pair<const hostsim::DragRun*, int> DragWithHostFault(hostsim::PluginArea& area, const std::u16string& text,
                                                            std::vector<std::pair<int16_t, int16_t>> path,
                                                            const std::vector<std::u16string>& arrays,
                                                            DropFault fault, int nth) {
    bool armed = false;
    int lookups = 0;
    host.handlers().Override(eHS_DragAndDrop, [&](hostsim::CallContext& call) {
      armed = true;
      if (fault == DropFault::kRefused) host.faults().ErrorOn(eHS_SetVariable, nth, -108);
      (*call.host.handlers().Model(eHS_DragAndDrop, call.block.param1))(call);
    });
    host.handlers().Override(eHS_GetVariable, [&](hostsim::CallContext& call) {
      const std::u16string name = hostsim::BlockView(call.block).text1();
      const bool ofTheArrays = armed && std::find(arrays.begin(), arrays.end(), name) != arrays.end();
      if (ofTheArrays) ++lookups;
      const bool faulty = ofTheArrays && fault != DropFault::kNone && fault != DropFault::kRefused && lookups == nth;
      if (faulty && fault == DropFault::kError) call.block.error = -108;
      if (faulty && (fault == DropFault::kError || fault == DropFault::kNoAnswer)) return;
      (*call.host.handlers().Model(eHS_GetVariable, call.block.param1))(call);
      if (faulty)
        CutAnsweredArray(call, fault == DropFault::kNoStorage ? CutArray::kNoStorage : CutArray::kElementZeroOnly);
    });
    const hostsim::DragRun* run = DragText(area, text, std::move(path));
    host.handlers().RemoveOverride(eHS_GetVariable);
    host.handlers().RemoveOverride(eHS_DragAndDrop);
    host.faults().Clear();
    return {run, lookups};
  }

  static hostsim::Pasteboard Board(const std::vector<std::pair<std::u16string, hostsim::Bytes>>& data) {
    hostsim::Pasteboard board;
    for (const auto& [type, bytes] : data) board.data[type] = bytes;
    return board;
  }

  Calls calls;
  int32_t takeDrop = 1;
  int16_t callbackError = 0;
  std::function<void(int32_t)> onCallback;
};

TEST_F(DragOnHost, AnEventDroppedOnAnotherDayMovesThereAndTheCallbackIsTold) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const int32_t id = Id(area);
  const hostsim::DragRun* run = DragText(area, u"Lunch", {PointIn(16), PointIn(22)});
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(run->source, area.name());
  // The start point is the press, on the screen.
  const auto [v, h] = PointOnText(u"Lunch");
  EXPECT_EQ(run->startVertical, v + 200);
  EXPECT_EQ(run->startHorizontal, h + 300);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(22), April(20)}));
  EXPECT_EQ(calls, (Calls{{id, 3}, {id, 7}}));  // the press on the event, then the drop
  EXPECT_EQ(LastAction(area), 7);

  // The pasteboard: the source's id in 8 bytes, the text without a terminator, the codes with one.
  const int64_t id64 = id;
  hostsim::Bytes idBytes(8);
  std::memcpy(idBytes.data(), &id64, 8);
  EXPECT_EQ(run->pasteboard.data.at(kAreaObjectType), idBytes);
  EXPECT_EQ(run->pasteboard.data.at(kTextType), Utf16Bytes(u"Lunch", false));
  EXPECT_EQ(run->pasteboard.data.at(kCodesType), Utf16Bytes(u"A", true));

  // The next drawing shows the event on its new day.
  FreshUpdate(area);
  const auto moved = Drawn(u"Lunch");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(AprilDayOf(moved[0]), 22);

  // What the drag-state routines answer after it.
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{1, 1}, April(14)}));
  EXPECT_EQ(DropTarget(area), (std::pair<int32_t, int32_t>{id, kAreaProcess}));
  EXPECT_EQ(DropPlaceKind(area), 1);
  EXPECT_EQ(DropDay(area), April(22));
  EXPECT_EQ(DropItem(area), (std::pair<int16_t, int16_t>{0, 0}));
  EXPECT_EQ(DragSource(area).first, id);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(DragOnHost, AnEventDroppedOnItsOwnDayWritesNothingButTheCallbackRuns) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const int32_t id = Id(area);
  const hostsim::DragRun* run = DragText(area, u"Lunch", {PointIn(15), PointIn(14, 20)});
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(14), April(20)}));
  EXPECT_EQ(calls, (Calls{{id, 3}, {id, 7}}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(DragOnHost, ABannerMovedThreeCellsAcrossTheMonthEndShiftsBothDates) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const hostsim::DragRun* run = DragText(area, u"Trip", {PointIn(30), PointIn(31)});  // 30 April, 1 May
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  // The banner was pressed on its first day, the 28th: three cells on is 1 May.
  EXPECT_EQ(ProcessDates(u"aStarts"), (std::vector<PA_VarDate>{PA_VarDate{1, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aEnds"), (std::vector<PA_VarDate>{PA_VarDate{2, 5, 2021}}));
  EXPECT_EQ(DraggedItem(area).first, (std::pair<int16_t, int16_t>{2, 1}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run while the drop looks the banner's start array up names other arrays for the
// banners (routine 29): both dates move in the arrays named when the drop began, and the arrays
// named meanwhile keep their own elements.
TEST_F(DragOnHost, ArraysNamedWhileABannerIsDroppedKeepTheirElements) {
  for (const char16_t* line : {u"ARRAY DATE(aOtherStarts;2)", u"aOtherStarts{1}:=!01/05/2021!",
                               u"aOtherStarts{2}:=!02/05/2021!", u"ARRAY DATE(aOtherEnds;2)",
                               u"ARRAY TEXT(aOtherBanners;2)"})
    Run(line);
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  // Armed once the drag runs: the lookup of aStarts then is the drop's.
  bool armed = false;
  bool named = false;
  host.handlers().Override(eHS_DragAndDrop, [&](hostsim::CallContext& c) {
    armed = true;
    if (auto* model = c.host.handlers().Model(eHS_DragAndDrop, c.block.param1)) (*model)(c);
  });
  host.handlers().Override(eHS_GetVariable, [&](hostsim::CallContext& c) {
    if (armed && !named && hostsim::BlockView(c.block).text1() == u"aStarts") {
      named = true;
      NameTheOtherBannerArrays(area);
    }
    if (auto* model = c.host.handlers().Model(eHS_GetVariable, c.block.param1)) (*model)(c);
  });
  const hostsim::DragRun* run = DragText(area, u"Trip", {PointIn(30), PointIn(31)});  // 30 April, 1 May
  host.handlers().RemoveOverride(eHS_GetVariable);
  host.handlers().RemoveOverride(eHS_DragAndDrop);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_TRUE(named);
  EXPECT_EQ(ProcessDates(u"aStarts"), (std::vector<PA_VarDate>{PA_VarDate{1, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aEnds"), (std::vector<PA_VarDate>{PA_VarDate{2, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aOtherStarts"), (std::vector<PA_VarDate>{PA_VarDate{1, 5, 2021}, PA_VarDate{2, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aOtherEnds"), (std::vector<PA_VarDate>{kNullDate, kNullDate}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A one-day banner may name one array for its start and its end dates: moved three days, its
// date moves three days, once.
TEST_F(DragOnHost, ABannerWhoseStartAndEndShareAnArrayMovesOnce) {
  hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
    s.banner_start_dates.SetCString("aStarts");
    s.banner_end_dates.SetCString("aStarts");
    s.banner_text.SetCString("aBanners");
    s.event_src_drag_code1.SetCString("A");
    s.day_dest_drag_code1.SetCString("A");
  });
  Run(u"aStarts{1}:=!13/04/2021!");
  FreshUpdate(area);
  const hostsim::DragRun* run = DragText(area, u"Trip", {PointIn(15), PointIn(16)});
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(16)});
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A banner dragged back over itself leaves the drop place where the last drag-over found it:
// dropped there, it moves to the day it was last over.
TEST_F(DragOnHost, ABannerDraggedBackOverItselfDropsOnTheDayLastFound) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}, {}, {"A"}});
  const hostsim::DragRun* run = DragText(area, u"Trip", {PointIn(24), PointOnText(u"Trip")});
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(DropPlaceKind(area), 1);
  EXPECT_EQ(DropDay(area), April(24));
  // Pressed on its first day, the 28th: four days earlier.
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(24)});
  EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(25)});
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The highlight of a drag that left the area without a drop stays one second (60 ticks) after
// the last drag-over and is gone a tick later.
TEST_F(DragOnHost, TheDropHighlightLastsSixtyTicks) {
  hostsim::PluginArea& area = DragCalendar({{}, {"A"}});
  const auto board = Board({{kCodesType, Utf16Bytes(u"A", true)}});
  constexpr DWORD kTimer = 3000000;  // 180000 ticks exactly
  tkwin::SetClock(kTimer, kPinnedNowMilliseconds);
  const hostsim::DragRun& run = DragFromOutside(board, {PointIn(21), {-50, -50}});
  EXPECT_FALSE(run.dropped);
  const struct {
    DWORD milliseconds;
    bool shown;
  } steps[] = {{1000, true}, {1017, false}};  // 60 ticks, then 61
  for (const auto& s : steps) {
    SCOPED_TRACE(s.milliseconds);
    tkwin::SetClock(kTimer + s.milliseconds, kPinnedNowMilliseconds);
    FreshUpdate(area);
    EXPECT_EQ(HighlightDrawn(), s.shown);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Codes decide between areas: the source's list against the target's lists by place.
TEST_F(DragOnHost, AnotherAreaTakesTheDropWhenACodeMatches) {
  const struct {
    const char* what;
    Codes source, target;
    bool dropped;
    int16_t placeKind;
  } cases[] = {
      {"A|B against day B", {{"A", "B"}}, {{}, {"B"}}, true, 1},
      {"A against day B", {{"A"}}, {{}, {"B"}}, false, 0},
      {"case differs", {{"a"}}, {{}, {"A"}}, false, 0},
      {"event codes: the event under the pointer", {{"A"}}, {{}, {}, {"A"}}, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    hostsim::PluginArea& target = DragCalendar(c.target, PA_AreaRect{610, 0, 1210, 1403});
    const auto onDentist = PointOnText(u"Dentist");
    const auto onDay = PointIn(21);  // the target's own cells
    hostsim::PluginArea& source = DragCalendar(c.source);
    const auto path = c.placeKind == 2 ? onDentist : onDay;
    const hostsim::DragRun* run = DragText(source, u"Lunch", {PointIn(16), path});
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->dropped, c.dropped);
    EXPECT_EQ(run->target, target.name());
    // Another area's item changes no array.
    EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(14), April(20)}));
    EXPECT_EQ(DropPlaceKind(source), c.placeKind);
    if (c.dropped) {
      EXPECT_EQ(DropTarget(source).first, Id(target));
      EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{Id(target), 7}));
    }
    if (c.placeKind == 1) {
      EXPECT_EQ(DropDay(source), April(21));
    }
    if (c.placeKind == 2) {
      EXPECT_EQ(DropItem(source), (std::pair<int16_t, int16_t>{1, 2}));
    }
    EXPECT_EQ(DragSource(source).first, Id(source));
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

// A drag from another application: the codes on its pasteboard, or "_external" when it carries
// none, in which case the callback (code 8) decides.
TEST_F(DragOnHost, ADragFromOutsideIsTakenByItsCodesOrByTheCallback) {
  const struct {
    const char* what;
    std::vector<std::pair<std::u16string, hostsim::Bytes>> board;
    int32_t answer;
    int16_t error;
    bool asked, dropped;
  } cases[] = {
      {"no codes, the callback takes it", {}, 1, 0, true, true},
      {"no codes, the callback refuses", {}, 0, 0, true, false},
      {"no codes, the callback fails", {}, 1, -50, true, false},
      {"codes naming _external", {{kCodesType, Utf16Bytes(u"x|_external", true)}}, 0, 0, false, true},
      {"an empty codes text", {{kCodesType, Utf16Bytes(u"", true)}}, 1, 0, false, false},
      {"no bytes at all", {{kCodesType, {}}}, 1, 0, false, false},
      {"codes without a terminator, odd length",
       {{kCodesType, [] { auto b = Utf16Bytes(u"_external", false); b.push_back(0x41); return b; }()}}, 1, 0, false,
       true},
      {"a zero inside the codes ends them", {{kCodesType, Utf16Bytes(std::u16string(u"B\0_external", 11), false)}},
       1, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    takeDrop = c.answer;
    callbackError = c.error;
    hostsim::PluginArea& area = DragCalendar({{}, {"_external"}});
    const int32_t id = Id(area);
    const hostsim::DragRun& run = DragFromOutside(Board(c.board), {PointIn(21)});
    EXPECT_EQ(run.dropped, c.dropped);
    Calls expected;
    if (c.asked) expected.emplace_back(id, 8);
    if (c.dropped) expected.emplace_back(id, 7);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{0, 0}, kNullDate}));
    EXPECT_EQ(DragSource(area), (std::pair<int32_t, int32_t>{0, kDragProcess}));
    if (c.dropped) {
      EXPECT_EQ(DropTarget(area), (std::pair<int32_t, int32_t>{id, kAreaProcess}));
      EXPECT_EQ(DropDay(area), April(21));
    }
    EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(14), April(20)}));
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

// A callback method that answers a text: the answer the module keeps from one call is released
// when the next call asks whether to take a drop, not dropped with its string.
TEST_F(DragOnHost, ACallbackAnsweringATextLeavesNothingBehindAcrossDrops) {
  host.FindModel<hostsim::MethodModel>()->AddMethod(u"mOnCalendar", 700, [this](hostsim::MethodCall& method) {
    calls.emplace_back(method.LongintAt(0), method.LongintAt(1));
    if (method.LongintAt(1) == 8) {
      method.ReturnLongint(1);
    } else {
      method.ReturnText(u"done");
    }
  });
  hostsim::PluginArea& area = DragCalendar({{}, {"_external"}});
  const int32_t id = Id(area);
  for (int drop = 0; drop < 2; ++drop) EXPECT_TRUE(DragFromOutside(Board({}), {PointIn(21)}).dropped);
  EXPECT_EQ(calls, (Calls{{id, 8}, {id, 7}, {id, 8}, {id, 7}}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Routine 58 answers minus the reference a drag of another of the maker's programs carries;
// fewer than 4 bytes carry none, and the one reference without a negative answers 0.
TEST_F(DragOnHost, TheExternalReferenceIsAnsweredNegated) {
  const auto bytesOf = [](int32_t value, size_t size) {
    hostsim::Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    bytes.resize(size);
    return bytes;
  };
  const struct {
    hostsim::Bytes reference;
    int32_t answer;
  } cases[] = {
      {bytesOf(12, 4), -12}, {bytesOf(12, 8), -12}, {bytesOf(12, 3), 0}, {{}, 0}, {bytesOf(INT32_MIN, 4), 0},
      {bytesOf(-7, 4), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    hostsim::PluginArea& area = DragCalendar({{}, {"A"}});
    DragFromOutside(Board({{kCodesType, Utf16Bytes(u"A", true)}, {kExternalRefType, c.reference}}), {PointIn(21)});
    EXPECT_EQ(DragSource(area), (std::pair<int32_t, int32_t>{c.answer, kDragProcess}));
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

// After a drag over an event the drop place is the event; over a day, the day.
TEST_F(DragOnHost, TheDragStateRoutinesAnswerWhatTheLastDragOverFound) {
  hostsim::PluginArea& area = DragCalendar({{}, {"A"}, {"A"}});
  const auto board = Board({{kCodesType, Utf16Bytes(u"A", true)}});
  DragFromOutside(board, {PointIn(21), PointOnText(u"Dentist")});
  EXPECT_EQ(DropPlaceKind(area), 2);
  EXPECT_EQ(DropItem(area), (std::pair<int16_t, int16_t>{1, 2}));
  EXPECT_EQ(DropDay(area), kNullDate);
  DragFromOutside(board, {PointOnText(u"Dentist"), PointIn(9)});
  EXPECT_EQ(DropPlaceKind(area), 1);
  EXPECT_EQ(DropItem(area), (std::pair<int16_t, int16_t>{0, 0}));
  EXPECT_EQ(DropDay(area), April(9));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The source area deleted by host code during its own drag, and after it: the drag ends without
// touching it, and the routines answer as for a drag without a source.
TEST_F(DragOnHost, ASourceAreaDeletedDuringItsDrag) {
  for (const bool duringDrag : {true, false}) {
    SCOPED_TRACE(duringDrag);
    calls.clear();
    hostsim::PluginArea& target = DragCalendar({{}, {"A"}}, PA_AreaRect{610, 0, 1210, 1403});
    const auto onDay = PointIn(21);
    hostsim::PluginArea& source = DragCalendar({{"A"}});
    if (duringDrag) {
      onCallback = [&source](int32_t code) {
        if (code == 7) source.Send(17);
      };
    }
    const hostsim::DragRun* run = DragText(source, u"Lunch", {PointIn(16), onDay});
    onCallback = nullptr;
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->dropped);
    if (!duringDrag) source.Send(17);
    EXPECT_EQ(source.reference(), 0);
    EXPECT_EQ(DraggedItem(target).second, kNullDate);
    EXPECT_EQ(DragSource(target).first, 0);
    EXPECT_EQ(DropTarget(target).first, Id(target));
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

// A drag-over asks for a redraw only when the highlight moves: once for each of the 42 cells of
// a six-week month, however often the pointer moves inside a cell.
TEST_F(DragOnHost, ADragOverAsksForOneRedrawPerHighlightMove) {
  hostsim::PluginArea& area = DragCalendar({{}, {"A"}});
  ShowMay(area);
  // The first column's day numbers of May 2021 (Sunday first): 25 April to 30 May.
  std::vector<double> tops;
  for (const char16_t* number : {u"25", u"2", u"9", u"16", u"23", u"30"})
    for (const tkgdip::DrawRecord& record : Drawn(number))
      if (record.rect.X < kGridLeft + kColumnWidth) tops.push_back(record.rect.Y);
  std::sort(tops.begin(), tops.end());
  ASSERT_EQ(tops.size(), 6u);
  std::vector<std::pair<int16_t, int16_t>> path;
  for (double top : tops)
    for (int column = 0; column < 7; ++column)
      for (int step = 0; step < 3; ++step)
        path.emplace_back(static_cast<int16_t>(top + 30 + 10 * step),
                          static_cast<int16_t>(kGridLeft + column * kColumnWidth + 60 + 20 * step));
  const int before = areas.redrawRequests(area);
  const hostsim::DragRun& run = DragFromOutside(Board({{kCodesType, Utf16Bytes(u"A", true)}}), path);
  EXPECT_TRUE(run.dropped);
  EXPECT_EQ(areas.redrawRequests(area) - before, 42);
  EXPECT_EQ(DropDay(area), (PA_VarDate{5, 6, 2021}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A banner dragged over another area that takes it, then back onto itself and dropped there:
// the day found in the other area's grid is no place of its own, so nothing moves.
TEST_F(DragOnHost, ABannerBroughtBackFromAnotherAreaOntoItselfStaysPut) {
  DragCalendar({{}, {"A"}}, PA_AreaRect{610, 0, 1210, 1403});
  const auto onOtherDay = PointIn(21);
  hostsim::PluginArea& source = DragCalendar({{"A"}, {"A"}, {}, {"A"}});
  const hostsim::DragRun* run = DragText(source, u"Trip", {onOtherDay, PointOnText(u"Trip")});
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->target, source.name());
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(28)});
  EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(29)});
  EXPECT_EQ(DropDay(source), kNullDate);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A drag from another application after one from the area: the drag-state routines tell of the
// new drag alone, not of the row and day the area's drag left.
TEST_F(DragOnHost, ADragFromOutsideAnswersNoRowOfTheDragBefore) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  ASSERT_NE(DragText(area, u"Dentist", {PointIn(16), {-50, -50}}), nullptr);  // dropped nowhere
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{1, 2}, April(20)}));
  EXPECT_TRUE(DragFromOutside(Board({{kCodesType, Utf16Bytes(u"A", true)}}), {PointIn(21)}).dropped);
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{0, 0}, kNullDate}));
  EXPECT_EQ(DragSource(area), (std::pair<int32_t, int32_t>{0, kDragProcess}));
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(14), April(20)}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The millisecond timer wraps every 49.7 days: a drag from another application after the wrap
// has no source area, though the area's drag ended at a tick count far above the new one.
TEST_F(DragOnHost, ADragFromOutsideAfterTheTimerWrappedHasNoSourceArea) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  tkwin::SetClock(0xFFFFFFFFu - 100u, kPinnedNowMilliseconds);
  ASSERT_NE(DragText(area, u"Dentist", {PointIn(16), {-50, -50}}), nullptr);  // dropped nowhere
  EXPECT_EQ(DragSource(area).first, Id(area));
  tkwin::SetClock(1000, kPinnedNowMilliseconds + 200);
  EXPECT_TRUE(DragFromOutside(Board({{kCodesType, Utf16Bytes(u"A", true)}}), {PointIn(21)}).dropped);
  EXPECT_EQ(DragSource(area), (std::pair<int32_t, int32_t>{0, kDragProcess}));
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{0, 0}, kNullDate}));
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(14), April(20)}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The callback asked about a drag from another application runs host code that drags an event
// of the same area elsewhere: that drag moves its event, and the drop from outside that follows
// moves nothing.
TEST_F(DragOnHost, ADragRunByTheCallbackLeavesTheDropFromOutsideItsOwn) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A", "_external"}});
  const int32_t id = Id(area);
  const auto onSixteen = PointIn(16);
  bool dragged = false;
  onCallback = [&](int32_t code) {
    if (code != 8 || dragged) return;
    dragged = true;
    const hostsim::DragRun* inner = DragText(area, u"Lunch", {onSixteen});
    EXPECT_TRUE(inner != nullptr && inner->dropped);
  };
  hostsim::Pasteboard board = Board({{kExternalRefType, hostsim::Bytes{12, 0, 0, 0}}});
  const hostsim::DragRun& run = DragFromOutside(board, {PointIn(21), PointIn(23)});
  onCallback = nullptr;
  EXPECT_TRUE(run.dropped);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(16), April(20)}));
  EXPECT_EQ(calls, (Calls{{id, 8}, {id, 3}, {id, 7}, {id, 7}}));
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{0, 0}, kNullDate}));
  EXPECT_EQ(DragSource(area), (std::pair<int32_t, int32_t>{-12, kDragProcess}));
  EXPECT_EQ(DropDay(area), April(23));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The callback's previous answer is released before it is asked about a drag from outside; host
// code run during that release sets another callback method, or none: the question goes to the
// callback set now (none takes the drop), never through the freed records of the one before.
TEST_F(DragOnHost, ACallbackChangedWhileItsLastAnswerIsReleasedDecidesTheDrop) {
  host.FindModel<hostsim::MethodModel>()->AddMethod(u"mOther", 701, [this](hostsim::MethodCall& method) {
    calls.emplace_back(method.LongintAt(0), -method.LongintAt(1));  // negated: told apart from mOnCalendar
    method.ReturnLongint(0);
  });
  const struct {
    const char16_t* method;  // set by the host code run during the release
    bool dropped;
  } cases[] = {{u"", true}, {u"mOther", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method, c.method + std::char_traits<char16_t>::length(c.method)));
    calls.clear();
    hostsim::PluginArea& area = DragCalendar({{}, {"_external"}});
    const int32_t id = Id(area);
    bool armed = false;
    bool changed = false;
    host.handlers().Override(-410, [&](hostsim::CallContext& context) {
      if (auto* model = context.host.handlers().Model(-410, context.block.param1)) (*model)(context);
      if (armed && !changed) {
        changed = true;
        hostsim::RoutineCall call(host);
        call.AddLong(id);
        call.AddText(c.method);
        CallRoutine(39, call);
      }
    });
    // The first drop leaves the callback's answer to release; the second asks again.
    EXPECT_TRUE(DragFromOutside(Board({}), {PointIn(21)}).dropped);
    armed = true;
    const hostsim::DragRun& run = DragFromOutside(Board({}), {PointIn(22)});
    host.handlers().RemoveOverride(-410);
    EXPECT_TRUE(changed);
    EXPECT_EQ(run.dropped, c.dropped);
    Calls expected{{id, 8}, {id, 7}};
    if (c.method[0] != 0) expected.emplace_back(id, -8);
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

// The callback told of the press on a banner shows May instead of April: the banner dragged from
// the day pressed, 28 April, to 3 May moves five days, as counted from the day pressed.
TEST_F(DragOnHost, ABannerPressedBeforeTheCallbackShowedAnotherMonthMovesFromTheDayPressed) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const auto onTrip = PointOnText(u"Trip");
  onCallback = [&](int32_t code) {
    if (code != 3) return;
    ShowMay(area);
  };
  areas.Press(area, onTrip.first, onTrip.second);
  onCallback = nullptr;
  // May's grid runs from 25 April to 5 June: its first "3" is 3 May.
  std::vector<tkgdip::DrawRecord> threes = Drawn(u"3");
  ASSERT_EQ(threes.size(), 2u);
  std::sort(threes.begin(), threes.end(),
            [](const tkgdip::DrawRecord& a, const tkgdip::DrawRecord& b) { return a.rect.Y < b.rect.Y; });
  hostsim::DragPlan plan;
  plan.path = {{static_cast<int16_t>(threes[0].rect.Y + 40), static_cast<int16_t>(threes[0].rect.X + 20)}};
  plan.sourceProcess = kDragProcess;
  plan.valueIsRectangle = true;
  areas.PlanDrag(plan);
  areas.MoveTo(area, onTrip.first, static_cast<int16_t>(onTrip.second + 3));
  areas.Release(area);
  ASSERT_EQ(areas.drags().size(), 1u);
  EXPECT_TRUE(areas.drags().back().dropped);
  EXPECT_EQ(ProcessDates(u"aStarts"), (std::vector<PA_VarDate>{PA_VarDate{3, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aEnds"), (std::vector<PA_VarDate>{PA_VarDate{4, 5, 2021}}));
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{2, 1}, April(28)}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run while a banner is dragged (here during the redraw that a drag-over asks for)
// shows May instead of April: the banner pressed on 28 April and dropped on 3 May of the grid
// shown now moves five days, and the drag-state routines still name the day it was dragged from.
TEST_F(DragOnHost, ABannerDraggedWhileHostCodeShowsAnotherMonthMovesFromTheDayDragged) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  // Where 3 May lies in May's grid (25 April to 5 June): the first "3" drawn.
  ShowMay(area);
  std::vector<tkgdip::DrawRecord> threes = Drawn(u"3");
  ASSERT_EQ(threes.size(), 2u);
  std::sort(threes.begin(), threes.end(),
            [](const tkgdip::DrawRecord& a, const tkgdip::DrawRecord& b) { return a.rect.Y < b.rect.Y; });
  const std::pair<int16_t, int16_t> onThirdOfMay{static_cast<int16_t>(threes[0].rect.Y + 40),
                                                 static_cast<int16_t>(threes[0].rect.X + 20)};
  hostsim::RoutineCall april(host);
  april.AddLong(Id(area));
  april.AddDate(1, 4, 2021);
  april.AddDate(30, 4, 2021);
  CallRoutine(27, april);
  FreshUpdate(area);
  const auto onThirtieth = PointIn(30);

  bool shown = false;
  host.handlers().Override(eHS_RedrawArea, [&](hostsim::CallContext& context) {
    if (auto* model = context.host.handlers().Model(eHS_RedrawArea, context.block.param1)) (*model)(context);
    if (!shown) {
      shown = true;
      ShowMay(area);
    }
  });
  const hostsim::DragRun* run = DragText(area, u"Trip", {onThirtieth, onThirdOfMay});
  host.handlers().RemoveOverride(eHS_RedrawArea);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(DropDay(area), (PA_VarDate{3, 5, 2021}));
  EXPECT_EQ(ProcessDates(u"aStarts"), (std::vector<PA_VarDate>{PA_VarDate{3, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aEnds"), (std::vector<PA_VarDate>{PA_VarDate{4, 5, 2021}}));
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{2, 1}, April(28)}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The callback told of a drop runs host code that drags another event of the same area: each
// drag moves its own event, and the drag-state routines then tell of the second drag.
TEST_F(DragOnHost, ADropWhoseCallbackStartsAnotherDrag) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const int32_t id = Id(area);
  const auto onSixteen = PointIn(16);
  const auto onTwentySecond = PointIn(22);
  bool dragged = false;
  onCallback = [&](int32_t code) {
    if (code != 7 || dragged) return;
    dragged = true;
    const hostsim::DragRun* inner = DragText(area, u"Dentist", {onTwentySecond});
    EXPECT_TRUE(inner != nullptr && inner->dropped);
  };
  DragText(area, u"Lunch", {onSixteen});
  onCallback = nullptr;
  ASSERT_EQ(areas.drags().size(), 2u);  // the outer drag is recorded once it is over
  EXPECT_TRUE(areas.drags()[0].dropped);
  EXPECT_TRUE(areas.drags()[1].dropped);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(16), April(22)}));
  EXPECT_EQ(calls, (Calls{{id, 3}, {id, 7}, {id, 3}, {id, 7}}));
  EXPECT_EQ(DraggedItem(area), (std::pair<std::pair<int16_t, int16_t>, PA_VarDate>{{1, 2}, April(20)}));
  EXPECT_EQ(DropDay(area), April(22));
  EXPECT_EQ(DragSource(area).first, id);
  // The next drag of the first event starts afresh.
  FreshUpdate(area);
  ASSERT_NE(DragText(area, u"Lunch", {PointIn(9)}), nullptr);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(9), April(22)}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The area dropped on is deleted by the host code of its own drop callback, which then asks for
// the drop target: a deleted area is no target, and its day is no drop day.
TEST_F(DragOnHost, ADropTargetDeletedByItsDropCallbackIsNoTarget) {
  hostsim::PluginArea& target = DragCalendar({{}, {"A"}}, PA_AreaRect{610, 0, 1210, 1403});
  const int32_t targetId = Id(target);
  const auto onDay = PointIn(21);
  hostsim::PluginArea& source = DragCalendar({{"A"}});
  std::vector<std::pair<int32_t, PA_VarDate>> answers;
  onCallback = [&](int32_t code) {
    if (code != 7) return;
    answers.emplace_back(DropTarget(source).first, DropDay(source));
    target.Send(17);
    answers.emplace_back(DropTarget(source).first, DropDay(source));
  };
  const hostsim::DragRun* run = DragText(source, u"Lunch", {PointIn(16), onDay});
  onCallback = nullptr;
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(target.reference(), 0);
  using Answers = std::vector<std::pair<int32_t, PA_VarDate>>;
  EXPECT_EQ(answers, (Answers{{targetId, April(21)}, {0, kNullDate}}));
  EXPECT_EQ(DropTarget(source).first, 0);
  EXPECT_EQ(DropDay(source), kNullDate);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// An event shown on another day than its date (a time of 25 hours shows the 14th's lunch on the
// 15th, one of -1 hour on the 13th) moves by the days it was dragged: dropped three days on, it
// is shown there.
TEST_F(DragOnHost, AnEventShownOnAnotherDayThanItsDateMovesByTheDaysDragged) {
  const struct {
    const char16_t* time;
    int shownOn;
  } cases[] = {{u"aTimes{1}:=0", 14}, {u"aTimes{1}:=90000", 15}, {u"aTimes{1}:=-3600", 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownOn);
    Run(u"aDates{1}:=!14/04/2021!");
    Run(u"ARRAY LONGINT(aTimes;2)");
    Run(c.time);
    hostsim::PluginArea& area =
        DragCalendar({{"A"}, {"A"}}, kMonthRect, [](VNAdvancedProperties& s) { s.event_times.SetCString("aTimes"); });
    ASSERT_EQ(Drawn(u"Lunch").size(), 1u);
    ASSERT_EQ(AprilDayOf(Drawn(u"Lunch")[0]), c.shownOn);
    const hostsim::DragRun* run = DragText(area, u"Lunch", {PointIn(c.shownOn + 3)});
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->dropped);
    EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(17), April(20)}));
    FreshUpdate(area);
    const auto moved = Drawn(u"Lunch");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(AprilDayOf(moved[0]), c.shownOn + 3);
    area.Send(17);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run while an event or a banner is dragged names other arrays for the area's events
// (routine 28) or banners (routine 29): the drop moves the dragged item in the arrays it came from,
// and the arrays named meanwhile keep their elements.
TEST_F(DragOnHost, ArraysNamedDuringADragKeepTheirElements) {
  for (const char16_t* line :
       {u"ARRAY DATE(aOtherDates;2)", u"aOtherDates{1}:=!01/05/2021!", u"aOtherDates{2}:=!02/05/2021!",
        u"ARRAY TEXT(aOtherTexts;2)", u"ARRAY DATE(aOtherStarts;1)", u"aOtherStarts{1}:=!03/05/2021!",
        u"ARRAY DATE(aOtherEnds;1)", u"aOtherEnds{1}:=!04/05/2021!", u"ARRAY TEXT(aOtherBanners;1)"})
    Run(line);
  const std::vector<PA_VarDate> otherDates{PA_VarDate{1, 5, 2021}, PA_VarDate{2, 5, 2021}};
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const int32_t id = Id(area);
  bool banners = false;
  host.handlers().Override(eHS_DragAndDrop, [&](hostsim::CallContext& c) {
    if (banners) {
      NameTheOtherBannerArrays(area);
    } else {
      hostsim::RoutineCall names(host);
      names.AddLong(id);
      for (const char16_t* name : {u"aOtherDates", u"aOtherTexts", u"", u"", u"", u"", u""}) names.AddText(name);
      CallRoutine(28, names);
    }
    if (auto* model = c.host.handlers().Model(eHS_DragAndDrop, c.block.param1)) (*model)(c);
  });
  const hostsim::DragRun* run = DragText(area, u"Lunch", {PointIn(16)});
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(16), April(20)}));
  EXPECT_EQ(ProcessDates(u"aOtherDates"), otherDates);

  banners = true;
  FreshUpdate(area);
  run = DragText(area, u"Trip", {PointIn(29), PointIn(30)});
  host.handlers().RemoveOverride(eHS_DragAndDrop);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(30)});
  EXPECT_EQ(ProcessDates(u"aEnds"), (std::vector<PA_VarDate>{PA_VarDate{1, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aOtherStarts"), (std::vector<PA_VarDate>{PA_VarDate{3, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aOtherEnds"), (std::vector<PA_VarDate>{PA_VarDate{4, 5, 2021}}));
  EXPECT_EQ(ProcessDates(u"aOtherDates"), otherDates);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A banner whose start date is null reaches back before every grid: dragged one day on, its end
// moves and its start stays null (not a date of the year -1).
TEST_F(DragOnHost, ABannerWithANullStartMovesItsEndAlone) {
  Run(u"ARRAY DATE(aStarts;0)");
  Run(u"ARRAY DATE(aStarts;1)");
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  ASSERT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{kNullDate});
  // Drawn once a week: pressed in its last week.
  auto drawn = Drawn(u"Trip");
  ASSERT_EQ(drawn.size(), 5u);
  const auto last = std::max_element(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
    return a.rect.Y < b.rect.Y;
  });
  const int from = AprilDayOf(*last);
  ASSERT_GE(from, 25);
  const std::pair<int16_t, int16_t> onTrip{static_cast<int16_t>(last->rect.Y + 4),
                                           static_cast<int16_t>(last->rect.X + 4)};
  const hostsim::DragRun* run = DragFrom(area, onTrip, {PointIn(from + 1)});
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{kNullDate});
  EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(30)});
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A banner dropped while the host fails one of the drop's calls moves whole or not at all: the
// lookups of its start and end arrays (to read both dates, then to write each) answered with an
// error, not at all, or with an array cut short, and the writes refused. Its two dates stay as
// they were (never its end moved without its start, or its start without its end), nothing is
// read or written past an array's storage, and nothing is left behind.
TEST_F(DragOnHost, ABannerDroppedWhileTheHostFailsStaysWhole) {
  const struct {
    DropFault fault;
    int nth;  // the lookup of aStarts or aEnds (1 and 2 read, 3 and 4 write), or the write refused
    const char* what;
  } cases[] = {
      {DropFault::kNone, 0, "every call answered: three days on"},
      {DropFault::kError, 1, "reading the start answers an error"},
      {DropFault::kNoAnswer, 2, "reading the end is not answered"},
      {DropFault::kNoStorage, 1, "the start read without storage"},
      {DropFault::kElementZeroOnly, 2, "the end read with storage of element 0 alone"},
      {DropFault::kError, 3, "the start's write looked up with an error"},
      {DropFault::kNoAnswer, 4, "the end's write looked up without an answer"},
      {DropFault::kNoStorage, 4, "the end's write looked up without storage"},
      {DropFault::kElementZeroOnly, 3, "the start's write looked up with storage of element 0 alone"},
      {DropFault::kRefused, 1, "the start refused"},
      {DropFault::kRefused, 2, "the end refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(u"aStarts{1}:=!28/04/2021!");
    Run(u"aEnds{1}:=!29/04/2021!");
    hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
    const auto [run, lookups] =
        DragWithHostFault(area, u"Trip", {PointIn(30), PointIn(31)}, {u"aStarts", u"aEnds"}, c.fault, c.nth);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->dropped);
    const bool moved = c.fault == DropFault::kNone;
    const PA_VarDate start = moved ? PA_VarDate{1, 5, 2021} : April(28);
    const PA_VarDate end = moved ? PA_VarDate{2, 5, 2021} : April(29);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{start});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{end});
    EXPECT_GE(lookups, c.nth);
    EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{Id(area), 7}));
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// An event dropped while the host fails the lookup of its date array or refuses the array keeps
// its date, and nothing is written past the array's storage.
TEST_F(DragOnHost, AnEventDroppedWhileTheHostFailsKeepsItsDate) {
  const struct {
    DropFault fault;
    const char* what;
  } cases[] = {
      {DropFault::kNone, "every call answered: moved to the 22nd"},
      {DropFault::kError, "the lookup answers an error"},
      {DropFault::kNoAnswer, "the lookup is not answered"},
      {DropFault::kNoStorage, "the array answered without storage"},
      {DropFault::kElementZeroOnly, "the array answered with storage of element 0 alone"},
      {DropFault::kRefused, "the array refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(u"aDates{1}:=!14/04/2021!");
    hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
    const auto [run, lookups] =
        DragWithHostFault(area, u"Lunch", {PointIn(16), PointIn(22)}, {u"aDates"}, c.fault, 1);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->dropped);
    const PA_VarDate date = c.fault == DropFault::kNone ? April(22) : April(14);
    EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{date, April(20)}));
    EXPECT_GE(lookups, 1);
    EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{Id(area), 7}));
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run while an event is dragged clicks another event of the area (routine 56, whose
// command the host answers with the click at once): the drop moves the event dragged, not the one
// clicked last.
TEST_F(DragOnHost, AClickDuringADragLeavesTheDropToTheItemDragged) {
  hostsim::PluginArea& area = DragCalendar({{"A"}, {"A"}});
  const int32_t id = Id(area);
  host.FindModel<hostsim::MethodModel>()->AddCommand(466, u"POST CLICK", [&](hostsim::MethodCall& command) {
    areas.Click(area, static_cast<int16_t>(command.LongintAt(1)), static_cast<int16_t>(command.LongintAt(0)));
  });
  const auto [v, h] = PointOnText(u"Dentist");
  bool clicked = false;
  host.handlers().Override(eHS_RedrawArea, [&, v = v, h = h](hostsim::CallContext& call) {
    if (!clicked) {
      clicked = true;
      hostsim::RoutineCall click(host);
      click.AddLong(id);
      click.AddShort(h);
      click.AddShort(v);
      CallRoutine(56, click);
    }
    (*call.host.handlers().Model(eHS_RedrawArea, call.block.param1))(call);
  });
  const hostsim::DragRun* run = DragText(area, u"Lunch", {PointIn(16), PointIn(22)});
  host.handlers().RemoveOverride(eHS_RedrawArea);
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(run->dropped);
  EXPECT_EQ(ProcessDates(u"aDates"), (std::vector<PA_VarDate>{April(22), April(20)}));
  EXPECT_EQ(DraggedItem(area).first, (std::pair<int16_t, int16_t>{1, 1}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace
