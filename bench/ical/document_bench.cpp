// Reading and writing a 10 MB calendar with the engine and with libical side by side. Each
// benchmark reports bytes per second; the ratio of the two is the comparison.
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "CICalendar.h"

namespace {

// About 10 MB of events with zoned times, recurrence, escaped and folded texts, and alarms.
const std::string& Document() {
  static const std::string text = [] {
    std::string doc =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
        "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n"
        "TZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
        "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    char buffer[1024];
    for (int i = 0; doc.size() < 10u * 1024u * 1024u; ++i) {
      std::snprintf(buffer, sizeof buffer,
                    "BEGIN:VEVENT\r\nUID:event-%d@bench.example\r\nDTSTAMP:20240101T000000Z\r\n"
                    "DTSTART;TZID=Europe/Berlin:2024%02d%02dT%02d0000\r\nDURATION:PT1H30M\r\n"
                    "SUMMARY:Meeting number %d\\, with a comma\r\n"
                    "DESCRIPTION:A longer description that runs past the fold so that it is written on\r\n"
                    " two physical lines\\nwith a line break and a semicolon\\; too\r\n"
                    "LOCATION:Room %d\r\nCATEGORIES:WORK,MEETING\r\n%s"
                    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                    "END:VEVENT\r\n",
                    i, 1 + i % 12, 1 + i % 28, 8 + i % 10, i, i % 500,
                    i % 5 == 0 ? "RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=MO,WE\r\n" : "");
      doc += buffer;
    }
    doc += "END:VCALENDAR\r\n";
    return doc;
  }();
  return text;
}

void BM_Engine_ParseGenerate(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    iCal::CICalendar cal;
    std::istringstream in(doc);
    cal.Parse(in);
    std::ostringstream out;
    cal.Generate(out, false);
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}

void BM_Libical_ParseGenerate(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    icalcomponent* cal = icalparser_parse_string(doc.c_str());
    char* text = icalcomponent_as_ical_string_r(cal);
    benchmark::DoNotOptimize(text);
    free(text);
    icalcomponent_free(cal);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}

BENCHMARK(BM_Engine_ParseGenerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libical_ParseGenerate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
