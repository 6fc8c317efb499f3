// The build's zoneinfo.ics.gz loaded into the engine, every zone it holds asked for its offset
// the way date-times ask (a local date-time with the zone's TZID), against the machine's own
// zdump from 1970 to 2037: the second before and the second of each change, and the midpoints
// between changes. A repeated local time may answer either of its offsets; a skipped one is not
// asked, as no instant has it.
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

std::string List(const std::set<int32_t>& offsets) {
  std::string out;
  for (int32_t o : offsets) out += (out.empty() ? "" : " or ") + std::to_string(o);
  return out;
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
    // Every other zone is asked latest first: its onset caches are built once up to 2038
    // instead of growing a year at a time.
    std::vector<int64_t> times = expected.Instants(from, to);
    std::sort(times.begin(), times.end());
    if (zone % 2 == 1) std::reverse(times.begin(), times.end());
    for (int64_t utc : times) {
      ++instants;
      const int64_t local = utc + expected.OffsetAt(utc);
      const std::set<int32_t> accepted = expected.OffsetsOfLocal(local);
      const CICalendarDateTime dt = LocalDateTime(local, tzid);
      const int32_t got = dt.GetTimezone().TimeZoneSecondsOffset(dt);
      std::string what;
      if (accepted.count(got) == 0) {
        what = "offset " + std::to_string(got) + ", zdump " + List(accepted);
      } else if (accepted.size() == 1 && dt.GetPosixTime() != utc) {
        what = "converts to UTC " + Text(dt.GetPosixTime());
      }
      if (!what.empty() && ++zoneFailures <= 3)
        failures.push_back(id + " at local " + Text(local) + " (UTC " + Text(utc) + "): " + what);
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
