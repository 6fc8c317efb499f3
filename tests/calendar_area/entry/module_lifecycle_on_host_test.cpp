// The calendar module over whole host sessions: shut down while areas, popups, an off-screen area
// and a dialog are alive, sent events and routines after its shut-down and started again; run
// under host calls that fail, answer nothing or run out of memory; initialised by a host that
// runs the plug-in's routines from the initialisation's own host call; on a clock at its limits.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PopupsOnHost.h"
#include "gdiplus/draw_log.h"

namespace {

using hostsim::ScriptStep;

void UpdateOnItsDC(hostsim::PluginArea& area) {
  hostsim::AreaEventInput update;
  update.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area.deviceContext()));
  area.Send(6, update);
}

std::u16string DayName(hostsim::Host& host, hostsim::Module& module, int16_t day) {
  hostsim::RoutineCall call(host);
  call.AddShort(day);
  call.AddShort(0);
  call.AddText(u"none");
  module.Call(5, call);
  return call.TextAt(3);
}

// One session's work on a calendar area: drawn, the version asked for, an off-screen area made,
// a special day added, a picture of the area taken, a routine for an object that does not exist,
// drawn and clicked again.
void WorkOnArea(hostsim::Host& host, hostsim::Module& module, hostsim::PluginArea& area) {
  area.Send(16);
  UpdateOnItsDC(area);
  hostsim::RoutineCall version(host);
  version.AddText(u"");
  version.AddText(u"");
  module.Call(59, version);
  hostsim::RoutineCall offscreen(host);
  offscreen.AddText(u"vOffscreen");
  offscreen.AddShort(200);
  offscreen.AddShort(100);
  module.Call(3, offscreen);
  hostsim::RoutineCall special(host);
  special.AddLong(static_cast<int32_t>(area.reference()));
  special.AddDate(1, 4, 2021);
  special.AddText(u"Day");
  for (int i = 0; i < 4; ++i) special.AddShort(1);
  module.Call(37, special);
  hostsim::RoutineCall picture(host);
  picture.AddLong(static_cast<int32_t>(area.reference()));
  picture.ExpectResult(hostsim::ResultType::Picture);
  module.Call(57, picture);
  hostsim::RoutineCall missing(host);
  for (int i = 0; i < 12; ++i) missing.AddLong(999);
  module.Call(13, missing);
  UpdateOnItsDC(area);
  hostsim::AreaEventInput click;
  click.vertical = 100;
  click.horizontal = 100;
  area.Send(1, click);
  area.Send(3, click);
}

class ModuleLifecycle : public PopupsOnHost {};

// Shut down from a popup's dialog while a calendar area, the four popups, an off-screen area,
// special days, a callback method and the picture caches are alive: once the click returns,
// everything the plug-in had of the host is released (before the module is unloaded); what the
// host sends for the old objects is refused; a routine builds the state again, and after the next
// initialisation areas draw.
TEST_F(ModuleLifecycle, ShutDownWithEverythingAliveAndWorkAfterIt) {
  Load();
  hostsim::PluginArea& area = AddArea({0, 0, 300, 400});
  std::vector<hostsim::PluginArea*> popups;
  for (int32_t routine : {kDateRoutine, kColorRoutine, kPictureRoutine, kTimeRoutine})
    popups.push_back(&AddPopup(routine, {200, 250, 220, 270}, u"vPopup" + std::u16string(1, u'0' + routine % 10)));
  WorkOnArea(host, *module_, area);
  hostsim::RoutineCall method(host);
  method.AddLong(static_cast<int32_t>(area.reference()));
  method.AddText(u"mCallback");
  module_->Call(39, method);

  forms.ScriptNextDialog({ScriptStep::Run([&] { module_->Deinitialise(); }), ScriptStep::Validate()});
  Click(*popups[1], 220, 270);
  EXPECT_TRUE(HostReportClean(host)) << "left behind at shut-down";

  testing::internal::CaptureStdout();
  UpdateOnItsDC(area);
  for (hostsim::PluginArea* popup : popups) popup->Send(6);
  std::string refused = "\nUncaught exception in VN_Area!\n";
  for (int i = 0; i < 4; ++i) refused += "\nUncaught exception in PluginMain!\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), refused);
  EXPECT_EQ(DayName(host, *module_, 2), u"Monday");
  hostsim::PluginArea& late = AddArea({0, 0, 300, 400}, u"vLate");
  late.Send(16);
  UpdateOnItsDC(late);
  late.Send(17);

  module_->Initialise(-1, 5120, hostsim::InitLayout::Current64);
  hostsim::PluginArea& again = AddArea({0, 0, 300, 400}, u"vAgain");
  again.Send(16);
  tkgdip::ClearDrawLog();
  UpdateOnItsDC(again);
  EXPECT_FALSE(tkgdip::GetDrawLog().empty());
  EXPECT_TRUE(Clean());
}

// The host runs routines and area events from its answer to the initialisation's request for the
// database's resource file: the state is built then, once, and the area made meanwhile draws.
TEST_F(ModuleLifecycle, RoutinesRunFromTheInitialisationsHostCall) {
  hostsim::LoadOptions options;
  options.initialise = false;
  module_ = &host.Load(VintrelPath(), options);
  hostsim::PluginArea& area = AddArea({0, 0, 300, 400});
  std::u16string dayDuringInit;
  host.handlers().Override(-347, [&](hostsim::CallContext& c) {
    if (auto* model = c.host.handlers().Model(-347, c.block.param1)) (*model)(c);
    if (!dayDuringInit.empty()) return;
    area.Send(16);
    UpdateOnItsDC(area);
    dayDuringInit = DayName(host, *module_, 2);
  });
  module_->Initialise(-1, 5120, hostsim::InitLayout::Current64);
  host.handlers().RemoveOverride(-347);
  EXPECT_EQ(dayDuringInit, u"Monday");
  EXPECT_NE(area.reference(), 0);
  tkgdip::ClearDrawLog();
  UpdateOnItsDC(area);
  EXPECT_FALSE(tkgdip::GetDrawLog().empty());
  area.Send(17);
  EXPECT_TRUE(Clean());
}

// Every host call of a session in turn fails, on each of its calls: the
// session ends, and shut-down leaves nothing of the host behind (but what the host itself failed
// to release). Then every memory request of the session fails.
TEST_F(ModuleLifecycle, HostCallsThatFailAllSessionLong) {
  std::set<int32_t> selectors;
  {
    hostsim::Host clean;
    hostsim::AreaModel& cleanAreas = clean.AddModel<hostsim::AreaModel>();
    hostsim::Module& module = clean.Load(VintrelPath());
    WorkOnArea(clean, module, cleanAreas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, 300, 400}));
    module.Deinitialise();
    EXPECT_TRUE(HostReportClean(clean));
    for (const hostsim::JournalEntry& entry : clean.journal()) selectors.insert(entry.selector);
  }
  constexpr int32_t kClearVariable = -410;
  const auto run = [](const std::function<void(hostsim::FaultPlan&)>& plan, bool releaseFails) {
    hostsim::Host faulty;
    hostsim::AreaModel& faultyAreas = faulty.AddModel<hostsim::AreaModel>();
    hostsim::Module& module = faulty.Load(VintrelPath());
    plan(faulty.faults());
    testing::internal::CaptureStdout();
    WorkOnArea(faulty, module, faultyAreas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, 300, 400}));
    testing::internal::GetCapturedStdout();
    faulty.faults().Clear();
    module.Deinitialise();
    if (!releaseFails) {
      EXPECT_TRUE(HostReportClean(faulty));
    }
  };
  for (int32_t selector : selectors) {
    SCOPED_TRACE(selector);
    run([selector](hostsim::FaultPlan& plan) { plan.ErrorOn(selector, 0, -108); }, selector == kClearVariable);
  }
  run([](hostsim::FaultPlan& plan) { plan.FailMemoryOn(0); }, false);
}

// A session on a clock at its limits: the first and last days the system clock can give, just
// before 1970, and the millisecond timer about to wrap.
TEST_F(ModuleLifecycle, AClockAtItsLimits) {
  const struct {
    const char* when;
    DWORD timer;
    int64_t unixMilliseconds;
  } rows[] = {
      {"1601-01-01", 0xFFFFFFFFu, -11644473600000LL},
      {"just before 1970", 0u, -1000},
      {"9999-12-31 23:59:59", 1u, 253402300799000LL},
      {"30828-09-14, the last FILETIME", 0x7FFFFFFFu, 910692730085477LL},
      {"timer about to wrap", 0xFFFFFFF0u, kPinnedNowMilliseconds},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.when);
    tkwin::SetClock(row.timer, row.unixMilliseconds);
    hostsim::Host rowHost;
    hostsim::AreaModel& rowAreas = rowHost.AddModel<hostsim::AreaModel>();
    hostsim::Module& module = rowHost.Load(VintrelPath());
    hostsim::PluginArea& area = rowAreas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, 300, 400});
    WorkOnArea(rowHost, module, area);
    tkwin::AdvanceClock(100);
    hostsim::AreaEventInput click;
    click.vertical = 100;
    click.horizontal = 100;
    area.Send(1, click);
    area.Send(3, click);
    hostsim::RoutineCall range(rowHost);
    range.AddLong(static_cast<int32_t>(area.reference()));
    range.AddDate(0, 0, 0);
    range.AddDate(0, 0, 0);
    module.Call(27, range);
    UpdateOnItsDC(area);
    area.Send(17);
    rowHost.UnloadAll();
    EXPECT_TRUE(HostReportClean(rowHost));
  }
}

}  // namespace
