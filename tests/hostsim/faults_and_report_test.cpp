// Planned faults at the boundary and the teardown report of what a module left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "Host.h"
#include "ProbePaths.h"
#include "ProbeRoutines.h"

namespace {

using namespace hostsim;

int32_t LastError(Host& host, Module& module) {
  RoutineCall call(host);
  module.Call(kProbeLastError, call);
  return static_cast<int32_t>(call.Slot());
}

void KeepHandle(Host& host, Module& module, int32_t size) {
  RoutineCall call(host);
  call.AddLong(size);
  module.Call(kProbeKeepHandle, call);
}

TEST(Faults, ErrorOnTheKthCallOfASelector) {
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
  host.faults().ErrorOn(-434, 3, -43);  // calls: new, dispose, new (this one), new, dispose
  const int32_t expected[] = {0, -43, 0};
  for (int32_t error : expected) {
    KeepHandle(host, probe, 4);
    EXPECT_EQ(LastError(host, probe), error);
    RoutineCall release(host);
    probe.Call(kProbeReleaseKept, release);
  }
  const auto faulted = host.journal().WithSelector(-434)[2];  // new, dispose, then the 2nd new
  EXPECT_TRUE(faulted.faulted);
  EXPECT_EQ(faulted.answered.error(), -43);
  EXPECT_EQ(faulted.answered.handle(), nullptr);
}

TEST(Faults, NoAnswerLeavesTheBlockAsSent) {
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
  host.faults().NoAnswerOn(-612, 0);
  RoutineCall call(host);
  call.AddText(u"lost");
  probe.Call(kProbeKeepString, call);
  const JournalEntry& entry = host.journal().last();
  EXPECT_TRUE(entry.faulted);
  EXPECT_EQ(std::memcmp(&entry.sent.raw(), &entry.answered.raw(), sizeof(HostCallBlock)), 0);
  EXPECT_EQ(host.strings().LiveCount(), 1u);  // only the host's own parameter text
}

TEST(Faults, FailedMemoryRequestAnswersTheMemoryError) {
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
  host.faults().FailMemoryOn(1);
  KeepHandle(host, probe, 100);
  EXPECT_EQ(LastError(host, probe), kHostMemoryError);
  EXPECT_EQ(host.handles().LiveCount(), 0u);
  KeepHandle(host, probe, 100);  // only the first request fails
  EXPECT_EQ(LastError(host, probe), 0);
}

TEST(Teardown, ReportCatchesALeakedHandleAndALeakedString) {
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
  KeepHandle(host, probe, 12);
  RoutineCall keep(host);
  keep.AddText(u"forgotten");
  probe.Call(kProbeKeepString, keep);

  const TeardownReport report = host.Report();
  EXPECT_FALSE(report.Clean());
  EXPECT_EQ(report.CountLeaks("handle"), 1u);
  EXPECT_EQ(report.CountLeaks("string"), 1u);
  EXPECT_EQ(report.Text(),
            "TKProbe.TKX: leaked handle 12 bytes\nTKProbe.TKX: leaked string \"forgotten\"\n");

  RoutineCall release(host);
  probe.Call(kProbeReleaseKept, release);
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

TEST(Teardown, ReportCatchesADoubleFree) {
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
  RoutineCall call(host);
  probe.Call(kProbeDoubleDispose, call);
  EXPECT_EQ(static_cast<int32_t>(call.Slot()), kHostBadReference);
  const TeardownReport report = host.Report();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.Text(), "TKProbe.TKX: double free of a handle\n");
}

TEST(Teardown, ShutDownReleasesWhatTheModuleKept) {
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
  KeepHandle(host, probe, 1);
  host.UnloadAll();  // -2 lets the probe release what it kept
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
  EXPECT_EQ(host.journal().last().module, "TKProbe.TKX");
}

}  // namespace

namespace {

TEST(Journal, CapacityKeepsTheNewestEntries) {
  hostsim::Journal journal;
  journal.SetCapacity(2);
  for (int32_t selector : {-1, -2, -3}) {
    hostsim::JournalEntry entry;
    entry.selector = selector;
    journal.Add(entry);
  }
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].selector, -2);
  EXPECT_EQ(journal.last().selector, -3);
}

// A bounded journal overwrites its oldest slot: it must still read oldest first, and keep that
// order when the bound changes after the ring has come round.
TEST(Journal, RingKeepsCallOrderAcrossWrapsAndNewBounds) {
  hostsim::Journal journal;
  auto add = [&journal](int32_t selector) {
    hostsim::JournalEntry entry;
    entry.selector = selector;
    journal.Add(entry);
  };
  auto selectors = [&journal] {
    std::vector<int32_t> got;
    for (const auto& entry : journal.entries()) got.push_back(entry.selector);
    return got;
  };
  journal.SetCapacity(3);
  for (int32_t selector = 1; selector <= 7; ++selector) add(selector);
  EXPECT_EQ(selectors(), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(journal[0].selector, 5);
  EXPECT_EQ(journal.last().selector, 7);
  EXPECT_EQ(journal.Count(6), 1u);
  EXPECT_THROW(journal[3], std::out_of_range);

  journal.SetCapacity(2);  // while rotated
  EXPECT_EQ(selectors(), (std::vector<int32_t>{6, 7}));
  add(8);
  EXPECT_EQ(selectors(), (std::vector<int32_t>{7, 8}));
  journal.SetCapacity(0);
  add(9);
  EXPECT_EQ(selectors(), (std::vector<int32_t>{7, 8, 9}));
  journal.Clear();
  EXPECT_TRUE(journal.empty());
}

}  // namespace
