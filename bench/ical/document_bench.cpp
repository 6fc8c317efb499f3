// Reading and writing a 10 MB calendar with the engine and with libical side by side, on the same
// text. Parsing and generating are timed apart:
//   parse:    engine CICalendar::Parse from an input stream; libical icalparser_parse_string, which
//             builds the component tree with its typed values;
//   generate: engine CICalendar::Generate into a string stream; libical
//             icalcomponent_as_ical_string_r; both from a calendar parsed once beforehand.
// Making the input stream and freeing what a parse built are left out of the timing on both
// sides. Fresh memory is kept out too, as it depends on the allocator's state rather than on
// either library: each side runs once untimed first, and the allocator is told to keep freed
// memory and to serve the 10 MB buffers from its heap, so that no timed run waits for the
// system to hand out pages (costly on a virtual machine; without this, a text stream that grew
// by fresh mappings in one run and reused memory in the next varied threefold). After the runs
// the engine's throughput is printed as a multiple of libical's (from the medians when the runs
// are repeated).
#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "peer_ratio_reporter.h"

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

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}

void BM_Engine_Parse(benchmark::State& state) {
  const std::string& doc = Document();
  {
    iCal::CICalendar warmUp;
    std::istringstream in(doc);
    warmUp.Parse(in);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto cal = std::make_unique<iCal::CICalendar>();
    auto in = std::make_unique<std::istringstream>(doc);
    state.ResumeTiming();
    benchmark::DoNotOptimize(cal->Parse(*in));
    state.PauseTiming();
    cal.reset();
    in.reset();
    state.ResumeTiming();
  }
  SetBytes(state);
}

void BM_Libical_Parse(benchmark::State& state) {
  const std::string& doc = Document();
  icalcomponent_free(icalparser_parse_string(doc.c_str()));  // warm-up
  for (auto _ : state) {
    icalcomponent* cal = icalparser_parse_string(doc.c_str());
    benchmark::DoNotOptimize(cal);
    state.PauseTiming();
    icalcomponent_free(cal);
    state.ResumeTiming();
  }
  SetBytes(state);
}

void BM_Engine_Generate(benchmark::State& state) {
  iCal::CICalendar cal;
  std::istringstream in(Document());
  if (!cal.Parse(in)) state.SkipWithError("the document did not parse");
  {
    std::ostringstream warmUp;
    cal.Generate(warmUp, false);
  }
  for (auto _ : state) {
    std::ostringstream out;
    cal.Generate(out, false);
    benchmark::DoNotOptimize(out.tellp());
  }
  SetBytes(state);
}

void BM_Libical_Generate(benchmark::State& state) {
  icalcomponent* cal = icalparser_parse_string(Document().c_str());
  std::free(icalcomponent_as_ical_string_r(cal));  // warm-up
  for (auto _ : state) {
    char* text = icalcomponent_as_ical_string_r(cal);
    benchmark::DoNotOptimize(text);
    std::free(text);
  }
  icalcomponent_free(cal);
  SetBytes(state);
}

BENCHMARK(BM_Engine_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libical_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_Generate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libical_Generate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::PeerRatioReporter reporter({{"Parse", "BM_Engine_Parse", "BM_Libical_Parse"},
                                              {"Generate", "BM_Engine_Generate", "BM_Libical_Generate"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
