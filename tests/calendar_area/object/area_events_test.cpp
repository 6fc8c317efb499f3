// Calendar areas through the loaded module: ids and creation, the answers of every event on
// hosts of 5120 and later and on older ones, the design-mode placeholder, events for areas that
// do not exist, nested events, and key events without a key.
#include <cstring>
#include <string>
#include <vector>

#include "MethodModel.h"
#include "StringListModel.h"
#include "VintrelOnHost.h"
#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"
#include "routine_reports.h"
#include "win32/gdi32.h"
#include "win32/user32_paint.h"

namespace {

using AreaEventsOnHost = VintrelOnHost;

int64_t HandleValue(const void* handle) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)); }

// A host of its own version with the module loaded and one area created.
struct HostOfVersion {
  HostOfVersion(int32_t version, PA_AreaRect rect) {
    hostsim::LoadOptions options;
    options.hostVersion = version;
    module = &host.Load(VintrelPath(), options);
    area = &areas.AddArea(*module, 1, u"vCal", u"o", rect);
    area->Send(16);
  }
  hostsim::Host host;
  hostsim::AreaModel& areas = host.AddModel<hostsim::AreaModel>();
  hostsim::Module* module = nullptr;
  hostsim::PluginArea* area = nullptr;
};

// A value field the module leaves alone when it answers nothing.
constexpr int64_t kNoAnswer = -7;

TEST_F(AreaEventsOnHost, AreasTakeOneAboveTheHighestId) {
  hostsim::Module& module = Load();
  size_t commands = 0;
  host.FindModel<hostsim::MethodModel>()->AddCommand(304, u"AREA NAME", [&commands](hostsim::MethodCall& call) {
    EXPECT_EQ(call.TextAt(0).substr(0, 4), u"Area");
    ++commands;
  });
  hostsim::PluginArea* made[4];
  for (int i = 0; i < 4; ++i)
    made[i] = &areas.AddArea(module, 1, u"Area" + std::u16string(1, char16_t(u'1' + i)), u"o", {0, 0, 50, 50});
  const struct {
    int create;     // index of the area sent 16, or -1
    int remove;     // index of the area sent 17, or -1
    int64_t expect; // the reference of the created area
  } steps[] = {{0, -1, 1}, {1, -1, 2}, {2, -1, 3}, {-1, 2, 0}, {2, -1, 3}, {-1, 1, 0}, {3, -1, 4}};
  for (const auto& step : steps) {
    if (step.remove >= 0) {
      made[step.remove]->Send(17);
      EXPECT_EQ(made[step.remove]->reference(), 0);
    } else {
      made[step.create]->Send(16);
      EXPECT_EQ(made[step.create]->reference(), step.expect);
    }
  }
  EXPECT_EQ(commands, 5u);
  EXPECT_TRUE(Clean());
}

// A shut-down deletes the areas without the host knowing: its forms still hold their ids. Areas
// made after the module starts again take ids above those, so that what the host sends for an
// old area (an event, a routine with its id) reaches no new area.
TEST_F(AreaEventsOnHost, AfterAShutDownNewAreasTakeNoIdTheHostStillHolds) {
  RoutineReports reports(host);
  hostsim::Module& module = Load();
  hostsim::PluginArea& first = AddArea({0, 0, 50, 50}, u"Area1");
  hostsim::PluginArea& second = AddArea({0, 0, 50, 50}, u"Area2");
  first.Send(16);
  second.Send(16);
  second.Send(17);  // the host forgets it: its id may be taken again
  ASSERT_EQ(first.reference(), 1);
  module.Send(-2, nullptr, nullptr, nullptr);
  module.Initialise(-1, 5120, hostsim::InitLayout::Current64);

  hostsim::PluginArea& again = AddArea({0, 0, 50, 50}, u"Area3");
  again.Send(16);
  EXPECT_EQ(again.reference(), 2);
  hostsim::RoutineCall offscreen(host);
  offscreen.AddText(u"vOffscreen");
  offscreen.AddShort(40);
  offscreen.AddShort(40);
  module.Call(3, offscreen);
  EXPECT_EQ(offscreen.Slot(), 3);

  // The old area's deletion and a routine naming its id find nothing.
  testing::internal::CaptureStdout();
  first.Send(17);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in VN_Area!\n");
  host.journal().Clear();
  hostsim::RoutineCall refresh(host);
  refresh.AddLong(1);
  module.Call(24, refresh);
  EXPECT_EQ(reports.Codes(), std::vector<int>{3});
  // The new area lives on.
  testing::internal::CaptureStdout();
  again.Send(17);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(again.reference(), 0);
  host.UnloadAll();
  EXPECT_TRUE(Clean());
}

// One row per event: the value field the module left, on a host of 5120 and on an older one.
TEST_F(AreaEventsOnHost, EventAnswersOnNewAndOlderHosts) {
  for (int32_t version : {5120, 0x13FF}) {
    SCOPED_TRACE(version);
    HostOfVersion on(version, {10, 20, 250, 220});
    const struct {
      int16_t event;
      int64_t answer;
    } rows[] = {{20, 0},     {21, 0},     {22, 0},     {25, 112}, {27, 104}, {28, 240},         {43, kNoAnswer},
                {603, 603}, {604, 112}, {605, 112}, {99, 112}, {2, 112},  {86, kNoAnswer}};
    for (const auto& row : rows) {
      hostsim::AreaEventInput input;
      input.value = kNoAnswer;
      const hostsim::AreaEventOutcome outcome = on.area->Send(row.event, input);
      EXPECT_EQ(Val(outcome.record.value), row.answer) << "event " << row.event;
      EXPECT_TRUE(outcome.guardsIntact);
    }
    EXPECT_TRUE(on.host.Report().Clean()) << on.host.Report().Text();
  }
}

TEST_F(AreaEventsOnHost, UpdateAndRedrawRequestsFollowTheHostVersion) {
  for (int32_t version : {5120, 0x13FF}) {
    SCOPED_TRACE(version);
    HostOfVersion on(version, {0, 0, 100, 160});
    hostsim::PluginArea& area = *on.area;
    // The update draws on the event's device context (5120) or asks the host for one.
    hostsim::AreaEventInput update;
    update.value = HandleValue(area.deviceContext());
    tkgdip::ClearDrawLog();
    area.Send(6, update);
    EXPECT_EQ(on.host.journal().Count(-161), version == 5120 ? 0u : 1u);
    size_t images = 0;
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) images += record.op == tkgdip::DrawOp::Image;
    EXPECT_EQ(images, 1u);
    // Entering the page: a redraw asked of the host (5120) or of the window (older hosts).
    tkwin::ClearInvalidateRequests();
    hostsim::AreaEventInput enter;
    enter.vertical = 1;  // visible
    area.Send(71, enter);
    if (version == 5120) {
      EXPECT_EQ(on.areas.redrawRequests(area), 1);
      EXPECT_TRUE(tkwin::InvalidateRequests().empty());
    } else {
      EXPECT_EQ(on.areas.redrawRequests(area), 0);
      const std::vector<tkwin::InvalidateRequest> requests = tkwin::InvalidateRequests();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].window, area.window());
      EXPECT_EQ(requests[0].rect.right, 160);
      EXPECT_EQ(requests[0].rect.bottom, 100);
      EXPECT_FALSE(requests[0].erase);
    }
    EXPECT_TRUE(on.host.Report().Clean()) << on.host.Report().Text();
  }
}

TEST_F(AreaEventsOnHost, AnAreaDrawnIntoAPictureAsksForNoRedraw) {
  Load(0x13FF);
  hostsim::PluginArea& area = AddArea({0, 0, 100, 100});
  area.SetDrawsOffscreen(true);
  area.Send(16);
  tkwin::ClearInvalidateRequests();
  hostsim::AreaEventInput enter;
  enter.vertical = 1;
  area.Send(71, enter);
  EXPECT_TRUE(tkwin::InvalidateRequests().empty());
  EXPECT_EQ(areas.redrawRequests(area), 0);
  EXPECT_TRUE(Clean());
}

TEST_F(AreaEventsOnHost, LeavingTheAreasPageMakesItInactive) {
  Load();
  hostsim::PluginArea& area = AddArea({0, 0, 100, 100});
  area.SetPage(2);
  area.Send(16);
  hostsim::AreaEventInput update;
  update.value = HandleValue(area.deviceContext());
  area.Send(6, update);
  hostsim::AreaEventInput click;
  click.vertical = 10;
  click.horizontal = 10;
  EXPECT_EQ(Val(area.Send(1, click).record.value), 301);  // active: the view took the click
  hostsim::AreaEventInput leave;
  leave.horizontal = 2;   // the page left
  leave.longValue = 3;    // the page entered
  leave.vertical = 1;     // still visible: only the page makes it inactive
  EXPECT_EQ(Val(area.Send(71, leave).record.value), 0);
  EXPECT_EQ(Val(area.Send(1, click).record.value), 112);  // inactive until the next update
  EXPECT_TRUE(Clean());
}

TEST_F(AreaEventsOnHost, DesignModePlaceholderWithAndWithoutItsTexts) {
  hostsim::Module& module = Load();
  auto* lists = host.FindModel<hostsim::StringListModel>();
  const struct {
    std::vector<std::u16string> items;
    std::u16string first;
    std::u16string second;
  } cases[] = {
      {{}, u"vCalendar w: 480 h: 100", u"Vintrel v4.0.2"},
      {{u" breit: ", u" hoch: ", u"Kalender "}, u"vCalendar breit: 480 hoch: 100", u"Kalender 4.0.2"},
  };
  for (const auto& c : cases) {
    lists->SetModuleList(module.id(), 16000, c.items);
    hostsim::PluginArea& area = AddArea({0, 0, 100, 480});
    tkgdip::ClearDrawLog();
    const hostsim::AreaEventOutcome outcome = area.Send(26);
    EXPECT_EQ(Val(outcome.record.value), 102);
    EXPECT_EQ(area.reference(), 0);  // no area object in the form editor
    // The text box draws word by word: the words of one line share its top.
    std::vector<std::u16string> lines;
    float top = -1;
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) {
      if (record.op != tkgdip::DrawOp::String) continue;
      if (lines.empty() || record.rect.Y != top) lines.emplace_back();
      top = record.rect.Y;
      lines.back() += record.text;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], c.second);
    EXPECT_EQ(lines[2], u"Vintrel calendar areas for TK forms, with an iCalendar engine.");
    // Framed in black, white inside.
    HDC dc = area.deviceContext();
    EXPECT_EQ(GetPixel(dc, 0, 50), 0x000000u);
    EXPECT_EQ(GetPixel(dc, 479, 50), 0x000000u);
    EXPECT_EQ(GetPixel(dc, 400, 90), 0xFFFFFFu);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(AreaEventsOnHost, AnEventForAnUnknownAreaGoesUnanswered) {
  Load();
  hostsim::PluginArea& never = AddArea({0, 0, 50, 50});  // no creation event: its reference is 0
  for (int16_t event : {int16_t{6}, int16_t{1}, int16_t{17}}) {
    hostsim::AreaEventInput input;
    input.value = kNoAnswer;
    testing::internal::CaptureStdout();
    const hostsim::AreaEventOutcome outcome = never.Send(event, input);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in VN_Area!\n");
    EXPECT_EQ(Val(outcome.record.value), kNoAnswer);
  }
  EXPECT_TRUE(Clean());
}

// The host calls back into the area while one of its events is running (here from the clip mode
// call of event 20): a nested update is drawn unless an update is what is running, and a nested
// deletion waits for the outer event to return.
TEST_F(AreaEventsOnHost, NestedEvents) {
  Load(0x13FF);  // older host: every update asks for the device context (-161)
  hostsim::PluginArea& area = AddArea({0, 0, 80, 80});
  area.Send(16);
  int nestedEvent = 0;
  host.handlers().Override(-597, [&](hostsim::CallContext&) {
    if (nestedEvent != 0) area.Send(static_cast<int16_t>(nestedEvent));
  });
  host.handlers().Override(-161, [&](hostsim::CallContext& call) {
    if (nestedEvent == -6) {
      nestedEvent = 0;
      area.Send(6);  // an update inside the update
    }
    (*call.host.handlers().Model(-161, 0))(call);
  });

  nestedEvent = 6;
  host.journal().Clear();
  area.Send(20);
  EXPECT_EQ(host.journal().Count(-161), 1u) << "an update inside another event is drawn";

  nestedEvent = -6;
  host.journal().Clear();
  area.Send(6);
  EXPECT_EQ(host.journal().Count(-161), 1u) << "an update inside an update is dropped";

  nestedEvent = 17;
  const hostsim::AreaEventOutcome outer = area.Send(20);
  EXPECT_EQ(Val(outer.record.value), 0);  // the outer event still answered
  EXPECT_EQ(area.reference(), 0);
  nestedEvent = 0;
  testing::internal::CaptureStdout();
  area.Send(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in VN_Area!\n");
  EXPECT_TRUE(Clean());
}

// What host command 304 answers at creation is the area's until it is deleted, then released.
TEST_F(AreaEventsOnHost, TheAnswerOfCommand304GoesWithTheArea) {
  std::vector<std::u16string> named;
  host.FindModel<hostsim::MethodModel>()->AddCommand(304, u"Area name", [&named](hostsim::MethodCall& call) {
    named.push_back(call.TextAt(0));
    call.ReturnText(call.TextAt(0) + u" is known");
  });
  Load();
  hostsim::PluginArea& area = AddArea({0, 0, 80, 80}, u"vAgenda");
  area.Send(16);
  EXPECT_EQ(named, std::vector<std::u16string>{u"vAgenda"});
  area.Send(17);
  EXPECT_TRUE(Clean());
}

TEST_F(AreaEventsOnHost, AKeyEventWithoutAKeyIsNotAnswered) {
  Load();
  hostsim::PluginArea& area = AddArea({0, 0, 80, 80});
  area.Send(16);
  hostsim::AreaEventInput update;
  update.value = HandleValue(area.deviceContext());
  area.Send(6, update);
  hostsim::AreaEventInput key;
  key.value = kNoAnswer;
  EXPECT_EQ(Val(area.Send(3, key).record.value), kNoAnswer);
  areas.SetPendingKey({u'a', 65, {0, 0, 0}});
  EXPECT_EQ(Val(area.Send(3, key).record.value), 112);  // a key the view does not take
  EXPECT_TRUE(Clean());
}

}  // namespace
