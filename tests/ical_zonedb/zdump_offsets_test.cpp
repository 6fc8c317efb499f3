// The build's zoneinfo.ics.gz loaded into the engine, every zone it holds checked against the
// machine's own zdump from 1970 to 2037 at the second before and the second of each change, and
// the midpoints between changes, both ways: a wall-clock time with the zone's TZID converts to
// the right UTC offset, and the UTC instant converts to the right wall-clock time. Wall-clock
// times are read as RFC 5545 section 3.3.5 says: a repeated one takes the offset before the
// change (its first occurrence), and one inside a forward change's gap, also asked here, takes
// the offset before the gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarTimezoneDatabase.h"
#include "zdump_reader.h"

namespace {

using namespace iCal;

constexpr int kFirstYear = 1970;
constexpr int kEndYear = 2038;  // exclusive

int64_t YearStart(int year) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mday = 1;
  return timegm(&tm);
}

std::string Text(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

CICalendarDateTime LocalDateTime(int64_t local, const cdstring& tzid) {
  std::time_t t = static_cast<std::time_t>(local);
  std::tm tm{};
  gmtime_r(&t, &tm);
  CICalendarDateTime dt(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  dt.SetTimezone(CICalendarTimezone(false, tzid));
  return dt;
}

// The offset that RFC 5545 gives a wall-clock time: a change from offset a to b takes effect
// for wall-clock times from its instant plus the larger of a and b on.
int32_t WallClockOffset(const zonegen_test::ZdumpZone& zone, int64_t local) {
  int32_t offset = zone.initialOffset;
  int32_t before = zone.initialOffset;
  for (const auto& c : zone.changes) {
    if (local >= c.first + std::max(before, c.second)) offset = c.second;
    before = c.second;
  }
  return offset;
}

TEST(TimezoneDatabaseZdump, EngineOffsetsMatchZdump) {
  CICalendar::sTimezoneCalendar.Clear();
  ASSERT_TRUE(LoadTimezoneDatabase(TK_ZONEINFO_FILE)) << "cannot load " TK_ZONEINFO_FILE;
  std::vector<std::string> ids;
  for (const auto& entry : CICalendar::sTimezoneCalendar.GetVTimezones()) ids.emplace_back(entry.first.c_str());
  ASSERT_GT(ids.size(), 300u) << "the zone database looks incomplete";

  std::string error;
  const auto zdump = zonegen_test::RunZdump("", ids, kFirstYear, kEndYear, error);
  ASSERT_TRUE(error.empty()) << error;

  const int64_t from = YearStart(kFirstYear);
  const int64_t to = YearStart(kEndYear);
  std::vector<std::string> failures;
  size_t instants = 0;
  for (size_t zone = 0; zone < ids.size(); ++zone) {
    const std::string& id = ids[zone];
    const auto found = zdump.find(id);
    if (found == zdump.end() || !found->second.hasInitial) {
      failures.push_back(id + ": zdump does not know this zone");
      continue;
    }
    const zonegen_test::ZdumpZone& expected = found->second;
    const cdstring tzid(id.c_str());
    size_t zoneFailures = 0;
    auto fail = [&](int64_t local, const std::string& what) {
      if (++zoneFailures <= 3) failures.push_back(id + " at local " + Text(local) + ": " + what);
    };
    // A wall-clock time with the zone's TZID: its offset and its UTC instant.
    auto checkWall = [&](int64_t local) {
      ++instants;
      const int32_t wanted = WallClockOffset(expected, local);
      const CICalendarDateTime dt = LocalDateTime(local, tzid);
      const int32_t got = dt.GetTimezone().TimeZoneSecondsOffset(dt);
      if (got != wanted)
        fail(local, "offset " + std::to_string(got) + ", wanted " + std::to_string(wanted));
      else if (dt.GetPosixTime() != local - wanted)
        fail(local, "converts to UTC " + Text(dt.GetPosixTime()));
    };
    // Every other zone is asked latest first: its onset caches are built once up to 2038
    // instead of growing a year at a time.
    std::vector<int64_t> times = expected.Instants(from, to);
    std::sort(times.begin(), times.end());
    if (zone % 2 == 1) std::reverse(times.begin(), times.end());
    const CICalendarTimezone named(false, tzid);
    for (int64_t utc : times) {
      const int64_t local = utc + expected.OffsetAt(utc);
      checkWall(local);
      CICalendarDateTime fromUtc = LocalDateTime(utc, cdstring());
      fromUtc.SetTimezone(CICalendarTimezone(true, cdstring()));
      fromUtc.AdjustTimezone(named);
      if (fromUtc.GetText() != LocalDateTime(local, tzid).GetText())
        fail(local, "UTC " + Text(utc) + " converts to " + fromUtc.GetText().c_str());
    }
    // The wall-clock times inside each forward gap: its first second and its middle.
    int32_t before = expected.initialOffset;
    for (const auto& c : expected.changes) {
      if (c.second > before && c.first >= from && c.first < to) {
        checkWall(c.first + before);
        checkWall(c.first + before + (c.second - before) / 2);
      }
      before = c.second;
    }
  }
  EXPECT_GT(instants, ids.size() * 3);
  std::printf("%zu zones, %zu instants\n", ids.size(), instants);
  std::string shown;
  for (size_t i = 0; i < failures.size() && i < 60; ++i) shown += failures[i] + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << shown;
  CICalendar::sTimezoneCalendar.Clear();
}

}  // namespace
