// The calendar plug-in's front door through the loaded module: the handshake's answered
// version, selectors that must change nothing, the version routine, and the start-up and
// shut-down of OLE and GDI+ however the host mixes its initialisation and shut-down selectors.
#include <vector>

#include "VintrelOnHost.h"
#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"
#include "win32/ole32.h"

namespace {

using EntryOnHost = VintrelOnHost;

TEST_F(EntryOnHost, HandshakeAnswersByTheLowHalfOfTheHostVersionWord) {
  hostsim::Module& module = Load();
  const struct {
    int32_t word;
    int32_t answer;
  } cases[] = {{0x1400, 5120}, {0x1401, 5120}, {0xFFFF, 5120}, {0x11400, 5120}, {0x13FF, 1632}, {0, 1632}};
  for (const auto& c : cases) {
    for (int32_t selector : {-1, -200}) {
      EXPECT_EQ(module.Initialise(selector, c.word, hostsim::InitLayout::Current64), c.answer)
          << "word " << c.word << " selector " << selector;
    }
  }
}

TEST_F(EntryOnHost, SelectorsWithoutAMeaningChangeNothing) {
  hostsim::Module& module = Load();
  const int oleCalls = tkwin::OleInitializeCalls();
  host.journal().Clear();
  for (int32_t selector : {0, -3, -4, -100}) {
    int64_t result = 0;
    module.Send(selector, nullptr, nullptr, &result);
    EXPECT_EQ(result, 0) << selector;
  }
  EXPECT_EQ(host.journal().size(), 0u);
  EXPECT_EQ(tkwin::OleInitializeCalls(), oleCalls);
}

TEST_F(EntryOnHost, VersionRoutineAnswersTheVersionAndTheNotice) {
  hostsim::Module& module = Load();
  hostsim::RoutineCall call(host);
  call.AddText(u"");
  call.AddText(u"");
  module.Call(59, call);
  EXPECT_EQ(call.TextAt(1), u"4.0.2");
  EXPECT_EQ(call.TextAt(2), u"Vintrel calendar areas for TK forms, with an iCalendar engine.");
  EXPECT_EQ(call.Slot(), 0);
  EXPECT_TRUE(Clean());
}

// The test keeps a GDI+ start-up of its own: a module that shuts GDI+ down once too often ends
// it, one that starts it once too often keeps it alive after the test's own shut-down.
bool CanMakeBitmap() {
  GpBitmap* bitmap = nullptr;
  const bool made = GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap) == Ok;
  if (bitmap != nullptr) GdipDisposeImage(bitmap);
  return made;
}

TEST_F(EntryOnHost, OleAndGdiplusStartOnceAndGdiplusStopsOnceWhateverTheHostSends) {
  const std::vector<std::vector<int32_t>> sequences = {
      {-1, -200, -2, -220}, {-1, -2, -220}, {-200, -1, -200, -2}, {-2, -220, -1, -2}, {-1, -200}};
  for (const std::vector<int32_t>& sequence : sequences) {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ULONG_PTR own = 0;
    ASSERT_EQ(GdiplusStartup(&own, &input, nullptr), Ok);
    const int oleCalls = tkwin::OleInitializeCalls();
    {
      hostsim::Host sequenceHost;
      hostsim::LoadOptions options;
      options.initialise = false;
      hostsim::Module& module = sequenceHost.Load(VintrelPath(), options);
      for (int32_t selector : sequence) {
        if (selector == -1 || selector == -200) {
          module.Initialise(selector, 5120, hostsim::InitLayout::Current64);
        } else {
          module.Send(selector, nullptr, nullptr, nullptr);
        }
      }
      EXPECT_LE(tkwin::OleInitializeCalls() - oleCalls, 1);
    }  // unloading sends -2 once more
    EXPECT_TRUE(CanMakeBitmap()) << "GDI+ shut down more often than started";
    GdiplusShutdown(own);
    EXPECT_FALSE(CanMakeBitmap()) << "GDI+ left running";
  }
}

TEST_F(EntryOnHost, ShutDownLeavesNothingBehind) {
  hostsim::Module& module = Load();
  hostsim::PluginArea& area = AddArea({0, 0, 120, 200});
  area.Send(16);
  area.Send(6);
  hostsim::RoutineCall version(host);
  version.AddText(u"");
  version.AddText(u"");
  module.Call(59, version);
  module.Deinitialise();
  host.UnloadAll();
  EXPECT_TRUE(Clean());
}

// Host code run from a host call of the shut-down (an area releasing its records, -410) calls
// the plug-in back: a routine does nothing then, so that the next initialisation finds the state
// freed and builds it whole (the day names of routine 5 are back), and an initialisation is done
// once the shut-down has ended (GDI+ runs again: an area draws).
TEST_F(EntryOnHost, HostCodeRunDuringAShutDown) {
  const struct {
    const char* what;
    int32_t sent;  // a routine, or -1
  } rows[] = {{"a routine", 5}, {"an off-screen area made", 3}, {"an initialisation", -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    hostsim::Host rowHost;
    hostsim::AreaModel& rowAreas = rowHost.AddModel<hostsim::AreaModel>();
    hostsim::Module& module = rowHost.Load(VintrelPath());
    hostsim::PluginArea& area = rowAreas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, 300, 400});
    area.Send(16);
    bool sent = false;
    rowHost.handlers().Override(-410, [&](hostsim::CallContext& c) {
      (*c.host.handlers().Model(-410, c.block.param1))(c);
      if (sent) return;
      sent = true;
      if (row.sent < 0) {
        module.Initialise(row.sent, 5120, hostsim::InitLayout::Current64);
        return;
      }
      hostsim::RoutineCall call(rowHost);
      call.AddText(u"vOffscreen");
      call.AddShort(200);
      call.AddShort(100);
      module.Call(row.sent, call);
    });
    module.Deinitialise();
    rowHost.handlers().RemoveOverride(-410);
    ASSERT_TRUE(sent);
    if (row.sent < 0) {
      hostsim::PluginArea& drawn = rowAreas.AddArea(module, 1, u"vCalendar2", u"oCalendar", {0, 0, 300, 400});
      drawn.Send(16);
      tkgdip::ClearDrawLog();
      hostsim::AreaEventInput update;
      update.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(drawn.deviceContext()));
      drawn.Send(6, update);
      EXPECT_FALSE(tkgdip::GetDrawLog().empty());
      drawn.Send(17);
      module.Send(-2, nullptr, nullptr, nullptr);  // the simulator counts the module shut down
    } else {
      module.Initialise(-1, 5120, hostsim::InitLayout::Current64);
      hostsim::RoutineCall day(rowHost);
      day.AddShort(2);
      day.AddShort(0);
      day.AddText(u"none");
      module.Call(5, day);
      EXPECT_EQ(day.TextAt(3), u"Monday");
    }
    rowHost.UnloadAll();
    EXPECT_TRUE(HostReportClean(rowHost));
  }
}

}  // namespace
