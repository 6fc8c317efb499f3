// The month view's work for one redraw: every event of a calendar expanded over a month into
// expanded instances, sorted into the month view's order (CICalendarComponentExpanded::Sort) and
// freed as the month view frees them (CICalendarComponentExpanded::Release).
// Calendars of 1,000, 10,000 and 100,000 events mix single events (timed and all-day), daily and
// weekly series, and series with overridden instances (plain and THISANDFUTURE); calendars of
// 1,000 and 100,000 daily series alone make about 28 instances an event, 2.8 million at 100,000.
// The last line compares the cost per event at 100,000 events (and at 10,000) with the cost at
// 1,000: the goal is a flat cost per event, at most 1.2 times. Paging runs the same 24 months at
// every size. The line before it gives the same ratio for the 1,000-event calendars expanded 100
// times into one list: as many instances as at 100,000 events, with every component read from
// cache: what the instances themselves (their memory, their sort and their freeing) add at that
// count on this machine, however little reading the components costs. Run a release build:
//   build/default/bench/ical_expand_period_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "CICalendar.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentRecur.h"
#include "run_times_reporter.h"

namespace {

// Event i of the mix (of the daily series alone when daily), spread over the year before the
// benchmarked months.
std::string EventText(int i, bool daily) {
  const int month = 1 + i % 12;
  const int day = 1 + (i / 12) % 28;
  const int hour = 7 + i % 11;
  char buffer[512];
  std::string text;
  switch (daily ? 2 : i % 20) {
    case 0:
    case 1:  // all-day
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTAMP:20230101T000000Z\r\nDTSTART;VALUE=DATE:2024%02d%02d\r\n"
                    "SUMMARY:Day %d\r\nEND:VEVENT\r\n",
                    i, month, day, i);
      return buffer;
    case 2:
    case 3:
    case 4:  // daily, some ending after a number of days
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTAMP:20230101T000000Z\r\nDTSTART:2023%02d%02dT%02d0000\r\n"
                    "DURATION:PT45M\r\nRRULE:FREQ=DAILY%s\r\nSUMMARY:Daily %d\r\nEND:VEVENT\r\n",
                    i, month, day, hour, i % 3 == 0 ? ";COUNT=400" : "", i);
      return buffer;
    case 5:
    case 6:
    case 7:
    case 8:  // weekly on one or several days
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTAMP:20230101T000000Z\r\nDTSTART:2023%02d%02dT%02d3000\r\n"
                    "DTEND:2023%02d%02dT%02d3000\r\nRRULE:FREQ=WEEKLY%s\r\nSUMMARY:Weekly %d\r\nEND:VEVENT\r\n",
                    i, month, day, hour, month, day, hour + 1, i % 2 == 0 ? ";BYDAY=MO,WE,FR" : "", i);
      return buffer;
    case 9: {  // a weekly series of 2024 with an overridden instance in March and a later range
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTAMP:20230101T000000Z\r\nDTSTART:20240105T%02d0000\r\n"
                    "DTEND:20240105T%02d0000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Series %d\r\nEND:VEVENT\r\n",
                    i, hour, hour + 1, i);
      text = buffer;
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:e%d\r\nRECURRENCE-ID:20240315T%02d0000\r\nDTSTART:20240315T%02d3000\r\n"
                    "END:VEVENT\r\n",
                    i, hour, hour + 1);
      text += buffer;
      if (i % 40 == 9) {
        std::snprintf(buffer, sizeof buffer,
                      "BEGIN:VEVENT\r\nUID:e%d\r\nRECURRENCE-ID;RANGE=THISANDFUTURE:20240322T%02d0000\r\n"
                      "DTSTART:20240322T%02d0000\r\nDURATION:PT2H\r\nEND:VEVENT\r\n",
                      i, hour, hour - 1);
        text += buffer;
      }
      return text;
    }
    default:  // single timed events
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTAMP:20230101T000000Z\r\nDTSTART:2024%02d%02dT%02d0000\r\n"
                    "DTEND:2024%02d%02dT%02d1500\r\nSUMMARY:Meeting %d\r\nEND:VEVENT\r\n",
                    i, month, day, hour, month, day, hour + 1, i);
      return buffer;
  }
}

// One parsed calendar per size and kind, kept for the whole run.
iCal::CICalendar& Calendar(int events, bool daily = false) {
  static std::map<std::pair<int, bool>, std::unique_ptr<iCal::CICalendar>> calendars;
  std::unique_ptr<iCal::CICalendar>& cal = calendars[{events, daily}];
  if (!cal) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    for (int i = 0; i < events; ++i) text += EventText(i, daily);
    text += "END:VCALENDAR\r\n";
    cal = std::make_unique<iCal::CICalendar>();
    std::istringstream in(text);
    cal->Parse(in);
  }
  return *cal;
}

iCal::CICalendarPeriod Month(int year, int month) {
  iCal::CICalendarDateTime start(year, month, 1, 0, 0, 0);
  iCal::CICalendarDateTime end(year, month + 1, 1, 0, 0, 0);
  start.Normalise();
  end.Normalise();
  return iCal::CICalendarPeriod(start, end);
}

size_t ExpandAndSort(iCal::CICalendar& cal, const iCal::CICalendarPeriod& period) {
  // The month view keeps its list's memory from one redraw to the next.
  static iCal::CICalendarExpandedList instances;
  cal.GetVEvents().ExpandPeriod(period, instances);
  iCal::CICalendarComponentExpanded::Sort(instances);
  const size_t made = instances.size();
  iCal::CICalendarComponentExpanded::Release(instances);
  return made;
}

// The same month redrawn: the rules' caches already hold the month after the first round.
void ExpandMonth(benchmark::State& state, bool daily) {
  iCal::CICalendar& cal = Calendar(static_cast<int>(state.range(0)), daily);
  const iCal::CICalendarPeriod period = Month(2024, 3);
  size_t instances = ExpandAndSort(cal, period);  // fills the caches outside the timing
  for (auto _ : state) {
    instances = ExpandAndSort(cal, period);
    benchmark::DoNotOptimize(instances);
  }
  state.counters["instances"] = static_cast<double>(instances);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(instances));
}

void BM_ExpandMonth(benchmark::State& state) { ExpandMonth(state, false); }
void BM_ExpandMonthDaily(benchmark::State& state) { ExpandMonth(state, true); }

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kCopies = 100;

// The month of the 1,000-event calendar (the daily series' when daily) expanded kCopies times
// into one list, then sorted and freed as one month.
void ExpandMonthCopies(benchmark::State& state, bool daily) {
  iCal::CICalendar& cal = Calendar(kSizes[0], daily);
  const iCal::CICalendarPeriod period = Month(2024, 3);
  static iCal::CICalendarExpandedList instances;
  const auto round = [&cal, &period] {
    for (int copy = 0; copy < kCopies; ++copy) cal.GetVEvents().ExpandPeriod(period, instances);
    iCal::CICalendarComponentExpanded::Sort(instances);
    const size_t made = instances.size();
    iCal::CICalendarComponentExpanded::Release(instances);
    return made;
  };
  // One round outside the timing fills the caches and brings the list, the instances' pool and
  // the sort's memory to their size, as the larger calendars' months have them when timed: a
  // slow round is timed once only, and would count the first touch of all that memory.
  size_t made = round();
  for (auto _ : state) {
    made = round();
    benchmark::DoNotOptimize(made);
  }
  state.counters["instances"] = static_cast<double>(made);
}
void BM_ExpandMonthCopies(benchmark::State& state) { ExpandMonthCopies(state, false); }
void BM_ExpandMonthDailyCopies(benchmark::State& state) { ExpandMonthCopies(state, true); }

// A different month every round (paging through two years), so the caches rarely hold it.
void BM_ExpandMonthPaging(benchmark::State& state) {
  iCal::CICalendar& cal = Calendar(static_cast<int>(state.range(0)));
  int round = 0;
  size_t instances = 0;
  for (auto _ : state) {
    const iCal::CICalendarPeriod period = Month(2024, 1 + round % 24);
    ++round;
    instances += ExpandAndSort(cal, period);
  }
  state.counters["instances_per_month"] =
      benchmark::Counter(static_cast<double>(instances), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ExpandMonth)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthDaily)->Arg(kSizes[0])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandMonthDailyCopies)->Unit(benchmark::kMillisecond);
// Every size pages through the same months, so that their costs compare.
BENCHMARK(BM_ExpandMonthPaging)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond);

// One named ratio of two costs per event, or that one of them was not measured (0).
void PrintRatio(const char* separator, const char* name, double cost, double base) {
  if (cost <= 0 || base <= 0)
    std::printf("%s%s not measured", separator, name);
  else
    std::printf("%s%s %.2f", separator, name, cost / base);
}

// The cost per event of the copies over the cost at 1,000 events: what the ratios of the last
// line would be if reading a component cost as little at 100,000 events as at 1,000.
void PrintCopiesRatio(const benchsupport::RunTimesReporter& times) {
  std::printf("cost per event of %d copies of %d events / at %d (components in cache):", kCopies, kSizes[0],
              kSizes[0]);
  const char* separator = " ";
  for (const char* name : {"BM_ExpandMonth", "BM_ExpandMonthDaily"}) {
    const double small = times.RealTime(std::string(name) + "/" + std::to_string(kSizes[0]));
    PrintRatio(separator, name, times.RealTime(std::string(name) + "Copies") / kCopies, small);
    separator = ", ";
  }
  std::printf("\n");
}

// The cost per event at a larger calendar over the cost at 1,000 events, for the same month and
// for paging; the last line holds the ratios at 100,000.
void PrintRatios(const benchsupport::RunTimesReporter& times) {
  std::printf("\n");
  PrintCopiesRatio(times);
  for (const int size : {kSizes[1], kSizes[2]}) {
    std::printf("cost per event at %d events / at %d:", size, kSizes[0]);
    const char* separator = " ";
    for (const char* name : {"BM_ExpandMonth", "BM_ExpandMonthPaging", "BM_ExpandMonthDaily"}) {
      if (std::string(name) == "BM_ExpandMonthDaily" && size != kSizes[2]) continue;
      const double small = times.RealTime(std::string(name) + "/" + std::to_string(kSizes[0]));
      const double large = times.RealTime(std::string(name) + "/" + std::to_string(size));
      PrintRatio(separator, name, large / size, small / kSizes[0]);
      separator = ", ";
    }
    std::printf(" (goal: at most 1.2)\n");
  }
}

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunThenPrint(argc, argv, PrintRatios); }
