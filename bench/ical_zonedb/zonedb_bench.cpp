// The zone database: loading the whole zoneinfo.ics.gz into the time-zone calendar beside
// libical parsing the same zones (already decompressed), and the offset of every zone at a
// local date-time, asked cold (right after loading: each observance expands its onsets) and
// warm (onsets cached). libical's own offset look-up is measured the same way for scale. The
// last lines give the engine's throughput as a multiple of libical's.
#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarTimezoneDatabase.h"
#include "peer_ratio_reporter.h"

namespace {

using namespace iCal;

const char kZoneinfo[] = TK_ZONEINFO_FILE;

// The decompressed text of the database.
const std::string& ZoneText() {
  static const std::string text = [] {
    std::string out;
    gzFile file = gzopen(kZoneinfo, "rb");
    if (file == nullptr) return out;
    char chunk[65536];
    for (int n; (n = gzread(file, chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<size_t>(n));
    gzclose(file);
    return out;
  }();
  return text;
}

bool LoadFresh() {
  CICalendar::sTimezoneCalendar.Clear();
  return LoadTimezoneDatabase(kZoneinfo);
}

std::vector<cdstring> LoadedZones() {
  std::vector<cdstring> ids;
  for (const auto& entry : CICalendar::sTimezoneCalendar.GetVTimezones()) ids.push_back(entry.first);
  return ids;
}

// A summer afternoon of a year whose onsets are not cached after loading.
CICalendarDateTime AskedAt() { return CICalendarDateTime(2024, 7, 1, 15, 30, 0); }

void BM_Engine_LoadZoneinfoGz(benchmark::State& state) {
  for (auto _ : state) {
    if (!LoadFresh()) {
      state.SkipWithError("zoneinfo.ics.gz is missing: build the zoneinfo target");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ZoneText().size()));
  state.counters["zones"] = static_cast<double>(CICalendar::sTimezoneCalendar.GetVTimezones().size());
}
BENCHMARK(BM_Engine_LoadZoneinfoGz)->Unit(benchmark::kMillisecond);

// The engine's parser alone on the decompressed text, for a like-for-like with libical.
void BM_Engine_ParseZoneText(benchmark::State& state) {
  const std::string& text = ZoneText();
  for (auto _ : state) {
    CICalendar::sTimezoneCalendar.Clear();
    std::istringstream in(text);
    CICalendar::sTimezoneCalendar.Parse(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Engine_ParseZoneText)->Unit(benchmark::kMillisecond);

void BM_Libical_ParseZoneText(benchmark::State& state) {
  const std::string& text = ZoneText();
  for (auto _ : state) {
    icalcomponent* root = icalparser_parse_string(text.c_str());
    benchmark::DoNotOptimize(root);
    icalcomponent_free(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Libical_ParseZoneText)->Unit(benchmark::kMillisecond);

// Every zone once, each observance's onset cache empty (the database reloaded, not timed).
void BM_Engine_OffsetCold(benchmark::State& state) {
  if (!LoadFresh()) {
    state.SkipWithError("zoneinfo.ics.gz is missing");
    return;
  }
  const std::vector<cdstring> ids = LoadedZones();
  const CICalendarDateTime at = AskedAt();
  for (auto _ : state) {
    state.PauseTiming();
    LoadFresh();
    state.ResumeTiming();
    for (const cdstring& id : ids) benchmark::DoNotOptimize(CICalendar::GetTimezoneOffset(id, at));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_Engine_OffsetCold)->Unit(benchmark::kMicrosecond);

// Every zone once, onsets cached by an earlier look-up of the same year.
void BM_Engine_OffsetWarm(benchmark::State& state) {
  if (!LoadFresh()) {
    state.SkipWithError("zoneinfo.ics.gz is missing");
    return;
  }
  const std::vector<cdstring> ids = LoadedZones();
  const CICalendarDateTime at = AskedAt();
  for (const cdstring& id : ids) CICalendar::GetTimezoneOffset(id, at);
  for (auto _ : state) {
    for (const cdstring& id : ids) benchmark::DoNotOptimize(CICalendar::GetTimezoneOffset(id, at));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_Engine_OffsetWarm)->Unit(benchmark::kMicrosecond);

// libical: one icaltimezone per VTIMEZONE of the text.
struct LibicalZones {
  icalcomponent* root = nullptr;
  std::vector<icaltimezone*> zones;
  LibicalZones() {
    root = icalparser_parse_string(ZoneText().c_str());
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
      icaltimezone* zone = icaltimezone_new();
      icaltimezone_set_component(zone, icalcomponent_new_clone(c));
      zones.push_back(zone);
    }
  }
  ~LibicalZones() {
    for (icaltimezone* zone : zones) icaltimezone_free(zone, 1);
    icalcomponent_free(root);
  }
};

int LibicalOffset(icaltimezone* zone) {
  icaltimetype t = icaltime_null_time();
  t.year = 2024;
  t.month = 7;
  t.day = 1;
  t.hour = 15;
  t.minute = 30;
  int isDaylight = 0;
  return icaltimezone_get_utc_offset(zone, &t, &isDaylight);
}

void BM_Libical_OffsetCold(benchmark::State& state) {
  size_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* zones = new LibicalZones;
    state.ResumeTiming();
    for (icaltimezone* zone : zones->zones) benchmark::DoNotOptimize(LibicalOffset(zone));
    state.PauseTiming();
    count = zones->zones.size();
    delete zones;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
}
BENCHMARK(BM_Libical_OffsetCold)->Unit(benchmark::kMicrosecond);

void BM_Libical_OffsetWarm(benchmark::State& state) {
  LibicalZones zones;
  for (icaltimezone* zone : zones.zones) LibicalOffset(zone);
  for (auto _ : state) {
    for (icaltimezone* zone : zones.zones) benchmark::DoNotOptimize(LibicalOffset(zone));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(zones.zones.size()));
}
BENCHMARK(BM_Libical_OffsetWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::PeerRatioReporter reporter({{"ZoneText", "BM_Engine_ParseZoneText", "BM_Libical_ParseZoneText"},
                                            {"OffsetCold", "BM_Engine_OffsetCold", "BM_Libical_OffsetCold"},
                                            {"OffsetWarm", "BM_Engine_OffsetWarm", "BM_Libical_OffsetWarm"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
