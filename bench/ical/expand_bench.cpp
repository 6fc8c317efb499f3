// Expands the same rules with this engine and with libical, and prints how long this engine
// takes relative to libical for each rule (below 1 means faster), the worst rule last. Run a
// release build:
//   build/default/bench/ical_expand_bench
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <string>

#include "CICalendarRecurrence.h"
#include "CICalendarRecurrenceSet.h"
#include "run_times_reporter.h"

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

// This engine's time over libical's for each rule, then the worst of them against the goal
// (at least as fast as libical: at most 1) as the last line.
void PrintRatios(const benchsupport::RunTimesReporter& times) {
  std::printf("\nthis engine's time / libical's time (goal: at most 1):\n");
  const char* worstName = nullptr;
  double worst = 0;
  for (const Scenario& s : kScenarios) {
    const double ours = times.RealTime(std::string("ours/") + s.name);
    const double theirs = times.RealTime(std::string("libical/") + s.name);
    if (ours <= 0 || theirs <= 0) continue;
    std::printf("  %-28s %.3f\n", s.name, ours / theirs);
    if (worstName == nullptr || ours / theirs > worst) {
      worstName = s.name;
      worst = ours / theirs;
    }
  }
  if (worstName == nullptr) {
    std::printf("this engine's time / libical's time: not measured (goal: at most 1)\n");
    return;
  }
  std::printf("worst rule %s: this engine's time / libical's time = %.3f (goal: at most 1)\n", worstName, worst);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Scenario& s : kScenarios) {
    benchmark::RegisterBenchmark((std::string("ours/") + s.name).c_str(), OurEngine, s)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("libical/") + s.name).c_str(), Libical, s)->Unit(benchmark::kMicrosecond);
  }
  return benchsupport::RunThenPrint(argc, argv, PrintRatios);
}
