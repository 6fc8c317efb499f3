// The recurrence examples of RFC 5545 section 3.8.5.3, read from the case file that the oracle
// script reads too (fixtures/rfc5545_recurrence_examples.txt): each rule, with its EXDATE, is
// expanded as an event of a parsed calendar in America/New_York, and its instances must equal
// the example's, python-dateutil's and libical's, as wall-clock times and as UTC instants.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "ical_test_support.h"

namespace {

using namespace iCal;
using Dates = std::vector<std::string>;
using icaltest::Split;

const char* const kCaseFile = TK_SOURCE_DIR "/tests/ical/fixtures/rfc5545_recurrence_examples.txt";
const char* const kZone = "America/New_York";
const char* const kFarEnd = "21000101T000000";

using Case = std::map<std::string, std::string>;

// The blocks of the case file, each a map of its fields (continuation lines joined).
std::vector<Case> ReadCases() {
  std::vector<Case> cases(1);
  std::ifstream in(kCaseFile);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '#') continue;
    if (line.find_first_not_of(" \t") == std::string::npos) {
      if (!cases.back().empty()) cases.emplace_back();
    } else if (line[0] == ' ' || line[0] == '\t') {
      cases.back()[last] += " " + line.substr(line.find_first_not_of(" \t"));
    } else {
      const size_t colon = line.find(':');
      last = line.substr(0, std::min(colon, line.find(';')));
      cases.back()[last] = line.substr(colon + 1);
    }
  }
  if (cases.back().empty()) cases.pop_back();
  return cases;
}

std::string Field(const Case& c, const char* name, const char* otherwise = "") {
  const auto found = c.find(name);
  return found != c.end() ? found->second : otherwise;
}

struct Instances {
  Dates wall;
  Dates utc;
};

// This engine: the rule as an event of a parsed calendar, expanded through its recurrence set.
Instances Ours(const Case& c) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:rfc\r\nDTSTART;TZID=" + std::string(kZone) +
                     ":" + Field(c, "DTSTART") + "\r\nRRULE:" + Field(c, "RRULE") + "\r\n";
  if (c.count("EXDATE") != 0) text += "EXDATE;TZID=" + std::string(kZone) + ":" + Field(c, "EXDATE") + "\r\n";
  text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
  CICalendar calendar;
  std::istringstream in(text);
  Instances got;
  if (!calendar.Parse(in)) return got;
  auto* event = dynamic_cast<CICalendarComponentRecur*>(calendar.GetVEvents().Find("u:rfc"));
  if (event == nullptr || event->GetRecurrenceSet() == nullptr) return got;
  CICalendarDateTime end = icaltest::DT(Field(c, "END", kFarEnd).c_str());
  end.SetTimezoneID(kZone);
  CICalendarDateTimeList out;
  event->GetRecurrenceSet()->Expand(event->GetStart(), CICalendarPeriod(event->GetStart(), end), out);
  for (CICalendarDateTime& i : out) {
    got.wall.emplace_back(i.GetText().c_str());
    i.AdjustToUTC();
    got.utc.emplace_back(i.GetText().c_str());
  }
  return got;
}

// libical's iterator over the same rule, with its own America/New_York; EXDATE is applied here.
Instances Libical(const Case& c) {
  icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone);
  const struct icalrecurrencetype rule = icalrecurrencetype_from_string(Field(c, "RRULE").c_str());
  struct icaltimetype start = icaltime_from_string(Field(c, "DTSTART").c_str());
  start = icaltime_set_timezone(&start, zone);
  struct icaltimetype end = icaltime_from_string(Field(c, "END", kFarEnd).c_str());
  end = icaltime_set_timezone(&end, zone);
  const std::string exdate = Field(c, "EXDATE");
  Instances got;
  icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
  if (it == nullptr) return got;
  for (struct icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && got.wall.size() < 100000;
       t = icalrecur_iterator_next(it)) {
    if (icaltime_compare(t, end) >= 0) break;
    const std::string wall = icaltime_as_ical_string(t);
    if (wall == exdate) continue;
    got.wall.push_back(wall);
    got.utc.emplace_back(icaltime_as_ical_string(icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone())));
  }
  icalrecur_iterator_free(it);
  return got;
}

// python-dateutil reading the same case file.
std::vector<Instances> Dateutil() {
  const std::string out = testing::TempDir() + "rfc-examples-" + std::to_string(getpid()) + ".txt";
  const std::string command =
      std::string("/usr/bin/python3 ") + ICAL_DATEUTIL_SCRIPT + " --cases " + kCaseFile + " " + out;
  std::vector<Instances> all;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      const size_t bar = line.find('|');
      all.push_back({Split(line.substr(0, bar)), Split(line.substr(bar + 1))});
    }
  }
  std::remove(out.c_str());
  return all;
}

using RfcExamples = icaltest::FixtureZones;

TEST_F(RfcExamples, InstancesEqualTheRfcDateutilAndLibical) {
  const std::vector<Case> cases = ReadCases();
  ASSERT_EQ(cases.size(), 42u) << "the case file " << kCaseFile << " was not read whole";
  const std::vector<Instances> dateutil = Dateutil();
  ASSERT_EQ(dateutil.size(), cases.size()) << "python-dateutil did not run: /usr/bin/python3 with python3-dateutil";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(Field(c, "NAME") + ": " + Field(c, "RRULE"));
    const Instances expected{Split(Field(c, "INSTANCES")), Split(Field(c, "UTC"))};
    ASSERT_FALSE(expected.wall.empty());
    ASSERT_EQ(expected.wall.size(), expected.utc.size());
    const Instances ours = Ours(c);
    EXPECT_EQ(ours.wall, expected.wall);
    EXPECT_EQ(ours.utc, expected.utc);
    EXPECT_EQ(dateutil[i].wall, expected.wall) << "python-dateutil";
    EXPECT_EQ(dateutil[i].utc, expected.utc) << "python-dateutil";
    const Instances libical = Libical(c);
    EXPECT_EQ(libical.wall, expected.wall) << "libical";
    EXPECT_EQ(libical.utc, expected.utc) << "libical";
  }
}

}  // namespace
