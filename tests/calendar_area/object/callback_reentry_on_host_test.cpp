// The area's callback method calling the calendar back, through the loaded module: run for the
// deletion (code 2), a click on a day (the action code, 1), the drop test of a drag that carries
// no codes (8) and the drop (7), it removes itself (routine 39 with an empty name), replaces
// itself by another method, or deletes its own area (event 17) before it returns. The area goes
// on soundly: the next callback goes where the method left it, a deleted area is gone once the
// event returns, asks nothing more of the host and is called back for its deletion once.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CalendarOnHost.h"
#include "MethodModel.h"

namespace {

enum class Action { RemoveItself, ReplaceItself, DeleteItsArea, ShutsDown, ShutsDownAndStartsAgain };

constexpr int32_t kDeleted = 2;
constexpr int32_t kDayClicked = 1;
constexpr int32_t kDropped = 7;
constexpr int32_t kTakesDrop = 8;

const char* NameOf(Action action) {
  switch (action) {
    case Action::RemoveItself: return "removes itself";
    case Action::ReplaceItself: return "replaces itself";
    case Action::DeleteItsArea: return "deletes its area";
    case Action::ShutsDown: return "shuts the module down";
    case Action::ShutsDownAndStartsAgain: break;
  }
  return "shuts the module down and initialises it again";
}

class CallbackReentry : public CalendarOnHost {
 protected:
  using Calls = std::vector<std::pair<std::u16string, int32_t>>;  // (method, code)

  void SetUp() override {
    CalendarOnHost::SetUp();
    areas.PlaceForm(300, 200);
    auto& methods = *host.FindModel<hostsim::MethodModel>();
    methods.AddMethod(u"mOnCalendar", 700, [this](hostsim::MethodCall& method) {
      const int32_t code = method.LongintAt(1);
      calls.emplace_back(u"mOnCalendar", code);
      method.ReturnLongint(1);  // takes every drop it is asked about
      if (code == trigger) Act();
    });
    methods.AddMethod(u"mOther", 701, [this](hostsim::MethodCall& method) {
      calls.emplace_back(u"mOther", method.LongintAt(1));
      method.ReturnLongint(1);
    });
  }

  // A calendar that takes drags without codes on its days, drawn once, with mOnCalendar as its
  // callback method.
  hostsim::PluginArea& Calendar() {
    hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) { s.day_dest_drag_code1.SetCString("_external"); });
    FreshUpdate(area);
    SetCallback(area, u"mOnCalendar");
    area_ = &area;
    return area;
  }
  void SetCallback(hostsim::PluginArea& area, const std::u16string& method) {
    hostsim::RoutineCall call(host);
    call.AddLong(Id(area));
    call.AddText(method);
    CallRoutine(39, call);
  }

  // What the method does when it is called with the trigger code, from inside the call.
  void Act() {
    switch (action) {
      case Action::RemoveItself: SetCallback(*area_, u""); break;
      case Action::ReplaceItself: SetCallback(*area_, u"mOther"); break;
      case Action::DeleteItsArea: area_->Send(17); break;
      case Action::ShutsDown: module_->Deinitialise(); break;
      case Action::ShutsDownAndStartsAgain:
        module_->Deinitialise();
        Initialise();
        break;
    }
  }
  // The host's initialisation (-1), as after loading the module.
  void Initialise() { module_->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64); }

  // Makes the area call back with the code: deletes it (2), clicks a day (1), or drags from
  // outside onto a day (8 at the drop test, 7 at the drop). Answers the event record's value of
  // the click, or 0.
  int64_t Provoke(int32_t code) {
    switch (code) {
      case kDeleted: area_->Send(17); return 0;
      case kDayClicked: {
        const auto [v, h] = PointIn(14);
        return areas.Click(*area_, v, h).record.value;
      }
      default: {
        hostsim::DragPlan plan;
        plan.path = {PointIn(21)};
        plan.sourceProcess = 4;
        areas.PlanDrag(plan);
        dropped = areas.RunDragFromOutside(hostsim::Pasteboard{}).dropped;
        return 0;
      }
    }
  }

  hostsim::PluginArea* area_ = nullptr;
  int32_t trigger = 0;
  Action action = Action::RemoveItself;
  Calls calls;
  bool dropped = false;
};

TEST_F(CallbackReentry, TheCallbackChangesItselfOrDeletesItsAreaFromInside) {
  const struct {
    int32_t code;
    Action action;
    Calls called;  // while the event or drag ran
    bool deleted;
  } rows[] = {
      // Deleting the area: whatever the method does, the area goes, called back once.
      {kDeleted, Action::RemoveItself, {{u"mOnCalendar", 2}}, true},
      {kDeleted, Action::ReplaceItself, {{u"mOnCalendar", 2}}, true},
      {kDeleted, Action::DeleteItsArea, {{u"mOnCalendar", 2}}, true},
      {kDayClicked, Action::RemoveItself, {{u"mOnCalendar", 1}}, false},
      {kDayClicked, Action::ReplaceItself, {{u"mOnCalendar", 1}}, false},
      {kDayClicked, Action::DeleteItsArea, {{u"mOnCalendar", 1}, {u"mOnCalendar", 2}}, true},
      // The drop the method takes goes on to the drop (code 7), unless its area is gone.
      {kTakesDrop, Action::RemoveItself, {{u"mOnCalendar", 8}}, false},
      {kTakesDrop, Action::ReplaceItself, {{u"mOnCalendar", 8}, {u"mOther", 7}}, false},
      {kTakesDrop, Action::DeleteItsArea, {{u"mOnCalendar", 8}, {u"mOnCalendar", 2}}, true},
      {kDropped, Action::RemoveItself, {{u"mOnCalendar", 8}, {u"mOnCalendar", 7}}, false},
      {kDropped, Action::ReplaceItself, {{u"mOnCalendar", 8}, {u"mOnCalendar", 7}}, false},
      {kDropped, Action::DeleteItsArea, {{u"mOnCalendar", 8}, {u"mOnCalendar", 7}, {u"mOnCalendar", 2}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    SCOPED_TRACE(NameOf(row.action));
    trigger = row.code;
    action = row.action;
    calls.clear();
    dropped = false;
    hostsim::PluginArea& area = Calendar();
    const int32_t id = Id(area);
    testing::internal::CaptureStdout();  // the drag's later events for a deleted area go unanswered
    const int64_t clickAnswer = Provoke(row.code);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(calls, row.called);
    EXPECT_EQ(area.reference(), row.deleted ? 0 : id);
    if (row.code == kDayClicked) {
      EXPECT_EQ(clickAnswer == 301, !row.deleted) << "the object method of a deleted area";
    }
    if (row.code == kTakesDrop || row.code == kDropped) {
      EXPECT_EQ(dropped, row.code == kDropped || !row.deleted);
    }
    if (!row.deleted) {
      // The next callback goes where the method left it.
      calls.clear();
      trigger = 0;
      Provoke(kDayClicked);
      const Calls next = row.action == Action::ReplaceItself ? Calls{{u"mOther", kDayClicked}} : Calls{};
      EXPECT_EQ(calls, next);
    }
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

// A shut-down (-2) sent from inside the callback, at the deletion, a click, the drop test or the
// drop: the event goes on over what it holds and returns, and only then does the module let go
// of its areas and state. Initialised again, it makes and draws a calendar as before.
TEST_F(CallbackReentry, AShutDownSentFromTheCallbackWaitsUntilTheEventReturns) {
  const struct {
    int32_t code;
    Calls called;  // while the event or drag ran: nothing after the shut-down's event
  } rows[] = {
      {kDeleted, {{u"mOnCalendar", 2}}},
      {kDayClicked, {{u"mOnCalendar", 1}}},
      {kTakesDrop, {{u"mOnCalendar", 8}}},
      {kDropped, {{u"mOnCalendar", 8}, {u"mOnCalendar", 7}}},
  };
  for (const auto& [code, called] : rows) {
    SCOPED_TRACE(code);
    trigger = code;
    action = Action::ShutsDown;
    calls.clear();
    Calendar();
    testing::internal::CaptureStdout();  // events for the areas the shut-down took go unanswered
    Provoke(code);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, called);

    Initialise();
    testing::internal::CaptureStdout();
    trigger = 0;
    calls.clear();
    Provoke(kDayClicked);  // the area went with the shut-down: no callback
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, Calls{});

    Calendar();
    EXPECT_FALSE(Drawn(u"14").empty()) << "a calendar made after the shut-down draws its days";
    calls.clear();
    Provoke(kDayClicked);
    EXPECT_EQ(calls, (Calls{{u"mOnCalendar", kDayClicked}}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
    testing::internal::GetCapturedStdout();
  }
}

// A shut-down and a new initialisation, both sent from inside the callback: the initialisation
// takes the waiting shut-down back, so the module stays whole (its drawing still runs).
TEST_F(CallbackReentry, AnInitialisationFromTheCallbackTakesAWaitingShutDownBack) {
  trigger = kDayClicked;
  action = Action::ShutsDownAndStartsAgain;
  Calendar();
  Provoke(kDayClicked);
  EXPECT_EQ(calls, (Calls{{u"mOnCalendar", kDayClicked}}));
  trigger = 0;
  Calendar();
  EXPECT_FALSE(Drawn(u"14").empty());
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run from a host call of the area's binding (looking up an array, -19) or of its
// drawing (an icon's picture, -312): what it asks of the same area waits until they return.
// Binding again at once (routine 24) from inside the binding leaves one binding, each event
// drawn once and nothing read twice left behind; an update or a picture (routine 57) asked for
// from inside the drawing (of an update or of a picture) is not made, so the drawing ends on its
// own target; a range of six weeks shown at once (routines 27 and 24) from inside the drawing of
// an icon takes effect at the next update.
TEST_F(CallbackReentry, TheBindingAndTheDrawingPutOffWhatTheirHostCallsAskOfThem) {
  for (const char16_t* line : {u"ARRAY DATE(aDates;1)", u"ARRAY TEXT(aTexts;1)", u"aDates{1}:=!14/04/2021!",
                               u"aTexts{1}:=\"Lunch\"", u"ARRAY LONGINT(aIcons;1)", u"aIcons{1}:=7"})
    Run(line);
  hostsim::PluginArea* area = nullptr;
  auto routine = [this, &area](int32_t number, std::vector<PA_VarDate> dates = {}) {
    hostsim::RoutineCall call(host);
    call.AddLong(Id(*area));
    for (const PA_VarDate& d : dates) call.AddDate(d.day, d.month, d.year);
    call.ExpectResult(number == 57 ? hostsim::ResultType::Picture : hostsim::ResultType::None);
    CallRoutine(number, call);
    return call.Slot();
  };
  int64_t picture = -1;
  const struct {
    const char* what;
    int32_t selector;
    int call;  // of the selector during the update: -19 looks up the event dates and texts, the
               // icon dates and numbers to bind (1 to 4), then the icons again to draw (5, 6)
    std::function<void()> hostCode;
    bool picture = false;  // the area drawn by routine 57 instead of an update
  } rows[] = {
      // First: the module asks for a picture resource once (the drawings after it find it kept).
      {"May shown at once while drawing an icon", -312, 1,
       [&] {
         routine(27, {PA_VarDate{1, 5, 2021}, PA_VarDate{31, 5, 2021}});
         routine(24);
       }},
      {"routine 24 while binding", -19, 1, [&] { routine(24); }},
      {"routine 44 on the icons while drawing them", -19, 5,
       [&] {
         SelectDays(*area, April(14), April(15), 1);
         ItemsOfSelectedDays(*area, 2, eVK_ArrayLongint);
       }},
      {"routine 57 while drawing", -19, 5, [&] { picture = routine(57); }},
      {"an update while drawing", -19, 5, [&] { Update(*area); }},
      {"an update while drawing a picture", -19, 5, [&] { Update(*area); }, true},
      {"a drawing into a context (event 29) while drawing a picture", -19, 5, [&] { area->Send(29); }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    area = &AddCalendar([](VNAdvancedProperties& s) {
      s.event_dates.SetCString("aDates");
      s.event_text.SetCString("aTexts");
      s.icon_dates.SetCString("aDates");
      s.icon_numbers.SetCString("aIcons");
    });
    int calls = 0;
    picture = -1;
    const int32_t selector = row.selector;
    host.handlers().Override(selector, [&](hostsim::CallContext& c) {
      if (++calls == row.call) row.hostCode();
      if (auto* model = c.host.handlers().Model(selector, c.block.param1)) (*model)(c);
    });
    if (row.picture) {
      tkgdip::ClearDrawLog();
      EXPECT_NE(routine(57), 0);
    } else {
      FreshUpdate(*area);
    }
    host.handlers().RemoveOverride(selector);
    EXPECT_GE(calls, row.call);
    EXPECT_EQ(Drawn(u"Lunch").size(), 1u);
    size_t copies = 0;  // of an off-screen bitmap onto the device context: an update makes one
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) copies += record.op == tkgdip::DrawOp::Image;
    EXPECT_EQ(copies, row.picture ? 0u : 1u);
    if (picture != -1) {
      EXPECT_EQ(picture, 0) << "no picture of an area that is drawing";
    }
    FreshUpdate(*area);
    EXPECT_EQ(Drawn(u"Lunch").size(), row.selector == -312 ? 0u : 1u);  // May has no lunch
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

}  // namespace
