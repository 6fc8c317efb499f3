// The rebuild of a month view (cell dates, expansion and order of the instances, lines and
// banner pieces, and the layout pass that measures every line) for 1,000 and 10,000 events,
// beside the engine's bare expansion and sort of the same calendar over the same six weeks.
// Goal: a flat cost per event, the rebuild of 10,000 events costing per event what that of
// 1,000 does. The last line prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "CICalendarComponentRecur.h"
#include "CICalendarPeriod.h"
#include "MonthViewBench.h"

namespace {

constexpr int kSizes[] = {1000, 10000};

// One area, its calendar filled for the size asked: 85 % timed events, 15 % banners.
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
    for (const auto& entry : s.Area().Calendar().GetVEvents())
      if (auto* event = dynamic_cast<iCal::CICalendarComponentRecur*>(entry.second)) event->ExpandPeriod(period, instances);
    std::stable_sort(instances.begin(), instances.end(), iCal::CICalendarComponentExpanded::SortByDateTime);
    benchmark::DoNotOptimize(instances.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The last lines: the costs per event and the ratio of the two sizes' rebuild costs.
void PrintRatio(const monthbench::TimesReporter& times) {
  std::printf("\n");
  double perEvent[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const std::string size = std::to_string(kSizes[i]);
    const double rebuild = times.Time("rebuild/" + size);
    const double bare = times.Time("expand_and_sort/" + size);
    if (rebuild <= 0 || bare <= 0) return;
    perEvent[i] = rebuild / kSizes[i];
    std::printf("%6d events: rebuild %.2f us per event, bare expansion and sort %.2f us per event (x%.1f)\n",
                kSizes[i], perEvent[i], bare / kSizes[i], rebuild / bare);
  }
  std::printf("rebuild cost per event at 10,000 / at 1,000 = %.3f (goal: flat, about 1)\n", perEvent[1] / perEvent[0]);
}

}  // namespace

int main(int argc, char** argv) {
  for (const int size : kSizes) {
    benchmark::RegisterBenchmark("rebuild", Rebuild)->Arg(size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("expand_and_sort", ExpandAndSort)->Arg(size)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  monthbench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter);
  benchmark::Shutdown();
  return 0;
}
