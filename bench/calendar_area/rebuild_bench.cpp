// The rebuild of a month view (cell dates, expansion and order of the instances, lines and
// banner pieces, and the layout pass that measures every line) for 1,000, 10,000 and 100,000
// events, beside the engine's bare expansion and sort of the same calendar over the same six
// weeks (the events beyond what the host arrays bind in further calendars the area shows,
// MonthViewBench.h). Goals: a flat cost per event, the rebuild of 100,000 events costing per event at most
// 1.2 times what that of 1,000 does, and a rebuild of 10,000 events inside one frame at 60 Hz.
// The month view's own part (the rebuild less the bare expansion and sort) is printed beside it,
// with its own ratio. The last line prints the rebuild's ratio; with --benchmark_repetitions the
// medians are used.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "CICalendar.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarPeriod.h"
#include "MonthViewBench.h"
#include "run_times_reporter.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kSizeCount = sizeof kSizes / sizeof kSizes[0];
constexpr double kFrameMicroseconds = 1e6 / 60;

// One area, its calendars filled for the size asked: 85 % timed events, 15 % banners.
monthbench::MonthViewBench& SettingFor(int events) {
  static monthbench::MonthViewBench setting(1280, 800);
  static int filled = 0;
  if (filled != events) {
    setting.Fill({events * 85 / 100, events * 15 / 100, 0});
    setting.Update();
    filled = events;
  }
  return setting;
}

void Rebuild(benchmark::State& state) {
  monthbench::MonthViewBench& s = SettingFor(static_cast<int>(state.range(0)));
  VNOldMonthView& view = s.View();
  for (auto _ : state) {
    view.SetNeedsRebuild();
    view.RebuildIfNeeded();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ExpandAndSort(benchmark::State& state) {
  monthbench::MonthViewBench& s = SettingFor(static_cast<int>(state.range(0)));
  VNOldMonthView& view = s.View();
  const iCal::CICalendarPeriod period(view.CellDates().front(), view.CellDates().back());
  for (auto _ : state) {
    iCal::CICalendarExpandedList instances;
    // Through the database's walk, as the month view expands them.
    auto expand = [&](iCal::CICalendar& calendar) { calendar.GetVEvents().ExpandPeriod(period, instances); };
    expand(s.Area().Calendar());
    for (const int32_t id : s.Area().CalendarIds()) expand(*iCal::CICalendar::sICalendars.at(id));
    iCal::CICalendarComponentExpanded::Sort(instances);
    benchmark::DoNotOptimize(instances.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The last lines: the costs per event, the month view's own part per event and its ratio, the
// rebuild of 10,000 events against one frame, and the ratio of the largest size's rebuild cost
// per event to the smallest's.
void PrintRatio(const benchsupport::RunTimesReporter& times) {
  std::printf("\n");
  double perEvent[kSizeCount] = {};
  double ownPerEvent[kSizeCount] = {};
  for (int i = 0; i < kSizeCount; ++i) {
    const std::string size = std::to_string(kSizes[i]);
    const double rebuild = times.RealTime("rebuild/" + size);
    const double bare = times.RealTime("expand_and_sort/" + size);
    if (rebuild <= 0 || bare <= 0) return;
    perEvent[i] = rebuild / kSizes[i];
    ownPerEvent[i] = (rebuild - bare) / kSizes[i];
    std::printf("%6d events: rebuild %.2f us per event, bare expansion and sort %.2f us per event (x%.1f), "
                "month view's own part %.2f us per event\n",
                kSizes[i], perEvent[i], bare / kSizes[i], rebuild / bare, ownPerEvent[i]);
  }
  if (ownPerEvent[0] > 0)
    std::printf("month view's own part per event at 100,000 / at 1,000 = %.3f (rebuild less expansion and sort)\n",
                ownPerEvent[kSizeCount - 1] / ownPerEvent[0]);
  std::printf("rebuild of 10,000 events: %.2f ms (goal: at most one 60 Hz frame, %.1f ms)\n",
              times.RealTime("rebuild/10000") / 1000, kFrameMicroseconds / 1000);
  std::printf("rebuild cost per event at 100,000 / at 1,000 = %.3f (goal: at most 1.2)\n",
              perEvent[kSizeCount - 1] / perEvent[0]);
}

}  // namespace

int main(int argc, char** argv) {
  for (const int size : kSizes) {
    benchmark::RegisterBenchmark("rebuild", Rebuild)->Arg(size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("expand_and_sort", ExpandAndSort)->Arg(size)->Unit(benchmark::kMicrosecond);
  }
  return benchsupport::RunThenPrint(argc, argv, PrintRatio);
}
