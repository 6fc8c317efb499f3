/*
 * Asks two readers for the offset of each zone at the instants zdump makes interesting, and
 * gathers every kind of disagreement as text. CheckZonesAgainstZdump parses the calendar, and for
 * each VTIMEZONE builds both a libical zone, asked in UTC, and an EngineModel list, asked through
 * EngineOffset in local time. Local times are plain seconds, computed as if the wall clock showed
 * UTC, so onsets and queries compare as integers. Gunzip stands apart: it yields the text that the
 * checker takes as input.
 */
#include "zone_checker.h"

#include <libical/ical.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>

namespace zonegen_test {

// Returns an empty string on any failure, so a caller cannot tell that from a stream with no
// content. Decoding ends with the first gzip member.
std::string Gunzip(const std::string& bytes) {
  z_stream zs;
  // Zeroed allocator fields make zlib use its own defaults, and inflateInit2 reads them, so this
  // must come first.
  std::memset(&zs, 0, sizeof zs);
  // 15 selects the largest window, and adding 16 makes zlib expect a gzip header and trailer
  // instead of its own format.
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buf[65536];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    // avail_out is the space left unused, so only the bytes written in this round are appended.
    out.append(buf, sizeof buf - zs.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&zs);
  // Only Z_STREAM_END shows that the data was complete and its checksum matched; truncated input
  // leaves the loop with another code.
  return rc == Z_STREAM_END ? out : std::string();
}

namespace {

// Reads the fields as if they were UTC and ignores any zone attached to t, which puts all
// wall-clock times on one scale. libical counts years from 0 and months from 1, hence the two
// subtractions.
int64_t WallSeconds(const icaltimetype& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return timegm(&tm);
}

// One STANDARD or DAYLIGHT as the engine holds it.
struct EngineObservance {
  int64_t start = 0;                // DTSTART, local seconds
  int32_t offsetTo = 0;
  bool hasRules = false;            // RRULE or RDATE present
  std::vector<int64_t> onsets;      // DTSTART, RDATEs and RRULE instances, ascending

  // The onset in force at local time t: DTSTART when t is not after it,
  // else the last onset strictly before t.
  int64_t FindOnset(int64_t t) const {
    // Also returns start when t lies before it, so the caller must compare the result with t to
    // learn whether the observance applies yet.
    if (!hasRules || start > t) return start;
    // lower_bound finds the first onset at or after t, and the one before it is strictly earlier.
    // With onsets 100, 200 and 300, t = 200 gives 100 and t = 201 gives 200.
    auto it = std::lower_bound(onsets.begin(), onsets.end(), t);
    if (it == onsets.begin()) return start;
    return *(it - 1);
  }
};

// Flattens each STANDARD and DAYLIGHT part into a sorted list of onsets. The list is ordered by
// DTSTART, which the caller's check for equal starts relies on.
std::vector<EngineObservance> EngineModel(icalcomponent* vtz, int lastYear) {
  std::vector<EngineObservance> list;
  for (icalcomponent* c = icalcomponent_get_first_component(vtz, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(vtz, ICAL_ANY_COMPONENT)) {
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
    EngineObservance o;
    const icaltimetype dtstart = icalcomponent_get_dtstart(c);
    o.start = WallSeconds(dtstart);
    // DTSTART counts as an onset even without a rule. An RRULE may produce the same date again,
    // which the unique step below removes.
    o.onsets.push_back(o.start);
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY)) {
      o.offsetTo = icalproperty_get_tzoffsetto(p);
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
      o.hasRules = true;
      o.onsets.push_back(WallSeconds(icalproperty_get_rdate(p).time));
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
      o.hasRules = true;
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(p), dtstart);
      // A rule without an end would recur forever, so expansion stops by year. The extra year
      // covers local times that run past the end of lastYear.
      for (icaltimetype t = icalrecur_iterator_next(it); it && !icaltime_is_null_time(t) && t.year <= lastYear + 1;
           t = icalrecur_iterator_next(it)) {
        o.onsets.push_back(WallSeconds(t));
      }
      icalrecur_iterator_free(it);
    }
    std::sort(o.onsets.begin(), o.onsets.end());
    o.onsets.erase(std::unique(o.onsets.begin(), o.onsets.end()), o.onsets.end());
    list.push_back(std::move(o));
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const EngineObservance& a, const EngineObservance& b) { return a.start < b.start; });
  return list;
}

// The engine's look-up: the observance whose onset in force is the latest
// not after t. False when none applies or two with different offsets tie.
bool EngineOffset(const std::vector<EngineObservance>& list, int64_t t, int32_t& offset) {
  bool found = false;
  int64_t best = 0;
  bool tie = false;
  for (const EngineObservance& o : list) {
    const int64_t onset = o.FindOnset(t);
    // The onset is still ahead of t, so this observance has not begun.
    if (t < onset) continue;
    // A later onset also clears an earlier tie: onsets 100 and 100 with different offsets,
    // followed by 200, leave a single winner.
    if (!found || onset > best) {
      found = true;
      best = onset;
      offset = o.offsetTo;
      tie = false;
    } else if (onset == best && o.offsetTo != offset) {
      tie = true;
    }
  }
  return found && !tie;
}

// Formats seconds as a date and time without applying a zone, so local seconds come out as the
// wall clock shows them.
std::string Utc(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

CheckReport CheckZonesAgainstZdump(const std::string& zoneText, const std::map<std::string, ZdumpZone>& zdump,
                                   int firstYear, int lastYear) {
  CheckReport report;
  icalcomponent* root = icalparser_parse_string(zoneText.c_str());
  if (!root) {
    report.failures.push_back("libical cannot parse the zone file");
    return report;
  }
  // The zeroed month is January, so from is 1 January of firstYear at 00:00 UTC and to is the same
  // moment of the year after lastYear. For 1970 and 2100, from is 0 and to is the start of 2101,
  // itself excluded.
  std::tm tm{};
  tm.tm_mday = 1;
  tm.tm_year = firstYear - 1900;
  const int64_t from = timegm(&tm);
  tm.tm_year = lastYear + 1 - 1900;
  const int64_t to = timegm(&tm);

  std::set<std::string> seen;
  for (icalcomponent* vtz = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); vtz;
       vtz = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
    icalproperty* idProp = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY);
    const std::string tzid = idProp ? icalproperty_get_tzid(idProp) : "";
    seen.insert(tzid);
    auto z = zdump.find(tzid);
    if (z == zdump.end() || !z->second.hasInitial) {
      report.failures.push_back(tzid + ": zdump does not know this zone");
      continue;
    }
    ++report.zones;
    const ZdumpZone& expected = z->second;
    const std::vector<EngineObservance> engine = EngineModel(vtz, lastYear);
    // The engine sorts observances by DTSTART without keeping the order of
    // equal ones: no two may share one.
    for (size_t i = 1; i < engine.size(); ++i) {
      // Comparing neighbours is enough because EngineModel returns the list sorted by start.
      if (engine[i].start == engine[i - 1].start) report.failures.push_back(tzid + ": two observances start together");
    }
    icaltimezone* zone = icaltimezone_new();
    // The zone takes ownership of its component while root still owns vtz, so it gets a clone;
    // otherwise both would free the same one.
    icaltimezone_set_component(zone, icalcomponent_new_clone(vtz));

    size_t failures = 0;
    auto fail = [&](const std::string& what) {
      // Counts every failure but records only the first three of a zone, so one bad rule does not
      // flood the report.
      if (++failures <= 3) report.failures.push_back(tzid + ": " + what);
    };
    for (int64_t u : expected.Instants(from, to)) {
      ++report.instants;
      const int32_t want = expected.OffsetAt(u);
      {
        // The 0 marks a date with a time, and the UTC zone makes libical read u as an instant
        // rather than a local time.
        icaltimetype tt = icaltime_from_timet_with_zone(static_cast<time_t>(u), 0, icaltimezone_get_utc_timezone());
        int isDaylight = 0;
        const int got = icaltimezone_get_utc_offset_of_utc_time(zone, &tt, &isDaylight);
        if (got != want) {
          fail("libical gives " + std::to_string(got) + " at " + Utc(u) + " UTC, zdump " + std::to_string(want));
        }
      }
      // The engine is asked with local times: each offset that names this
      // local time at some instant is a right answer.
      const int64_t local = u + want;
      const std::set<int32_t> accepted = expected.OffsetsOfLocal(local);
      int32_t got = 0;
      if (!EngineOffset(engine, local, got)) {
        fail("engine look-up finds no single observance at local " + Utc(local));
      } else if (accepted.count(got) == 0) {
        fail("engine look-up gives " + std::to_string(got) + " at local " + Utc(local) + " (UTC " + Utc(u) +
             "), zdump " + std::to_string(want));
      }
    }
    // The 1 frees the zone structure along with the cloned component.
    icaltimezone_free(zone, 1);
  }
  // The loop above starts from the file's zones, so this reverse pass is what finds a zone that
  // zdump reports and the file lacks.
  for (const auto& [name, unused] : zdump) {
    if (seen.count(name) == 0) report.failures.push_back(name + ": zone missing from the file");
  }
  icalcomponent_free(root);
  return report;
}

}  // namespace zonegen_test
