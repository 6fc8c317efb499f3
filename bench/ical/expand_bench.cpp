// Expands the same rules with this engine and with libical, and prints how long this engine
// takes relative to libical for each rule (below 1 means faster). Run a release build:
//   build/default/bench/ical_expand_bench
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <map>
#include <string>

#include "CICalendarRecurrence.h"
#include "CICalendarRecurrenceSet.h"

namespace {

struct Scenario {
  const char* name;
  const char* rule;
  const char* start;
  const char* end;
};

const Scenario kScenarios[] = {
    {"DailyOver100Years", "FREQ=DAILY", "20000101T090000", "21000101T000000"},
    {"MonthlyLastWeekdayBySetPos", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "20000103T090000",
     "21000101T000000"},
    {"WeeklySeveralDays", "FREQ=WEEKLY;BYDAY=MO,WE,FR,SA", "20000103T090000", "21000101T000000"},
};

iCal::CICalendarDateTime Parsed(const char* text) {
  iCal::CICalendarDateTime d;
  d.Parse(text);
  return d;
}

void OurEngine(benchmark::State& state, const Scenario& s) {
  iCal::CICalendarRecurrence parsed;
  parsed.Parse(s.rule);
  const iCal::CICalendarDateTime start = Parsed(s.start);
  const iCal::CICalendarPeriod range(start, Parsed(s.end));
  size_t instances = 0;
  for (auto _ : state) {
    iCal::CICalendarRecurrence rule(parsed);  // a fresh cache every time
    iCal::CICalendarDateTimeList out;
    rule.Expand(start, range, out);
    instances = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["instances"] = static_cast<double>(instances);
}

void Libical(benchmark::State& state, const Scenario& s) {
  const struct icalrecurrencetype recur = icalrecurrencetype_from_string(s.rule);
  const struct icaltimetype start = icaltime_from_string(s.start);
  const struct icaltimetype end = icaltime_from_string(s.end);
  size_t instances = 0;
  for (auto _ : state) {
    icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
    size_t n = 0;
    for (struct icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
      if (icaltime_compare(t, end) >= 0) break;
      ++n;
      benchmark::DoNotOptimize(t);
    }
    icalrecur_iterator_free(it);
    instances = n;
  }
  state.counters["instances"] = static_cast<double>(instances);
}

// Keeps each benchmark's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nthis engine's time / libical's time (goal: at most 1):\n");
    for (const Scenario& s : kScenarios) {
      const auto ours = mTimes.find(std::string("ours/") + s.name);
      const auto theirs = mTimes.find(std::string("libical/") + s.name);
      if (ours == mTimes.end() || theirs == mTimes.end() || theirs->second <= 0) continue;
      std::printf("  %-28s %.3f\n", s.name, ours->second / theirs->second);
    }
  }

 private:
  std::map<std::string, double> mTimes;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Scenario& s : kScenarios) {
    benchmark::RegisterBenchmark((std::string("ours/") + s.name).c_str(), OurEngine, s)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("libical/") + s.name).c_str(), Libical, s)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
