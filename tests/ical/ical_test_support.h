// Small helpers shared by the iCalendar engine tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarDateTime.h"
#include "CICalendarPeriod.h"
#include "CICalendarRecurrence.h"
#include "CICalendarRecurrenceSet.h"

namespace icaltest {

// A date-time read from iCalendar text (floating unless the text ends in Z).
inline iCal::CICalendarDateTime DT(const char* text) {
  iCal::CICalendarDateTime d;
  d.Parse(text);
  return d;
}

inline std::vector<std::string> Texts(const iCal::CICalendarDateTimeList& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.emplace_back(d.GetText().c_str());
  return out;
}

inline iCal::CICalendarRecurrence Rule(const char* text) {
  iCal::CICalendarRecurrence rule;
  rule.Parse(text);
  return rule;
}

// The words of a line of date-time texts separated by blanks.
inline std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream words(line);
  for (std::string w; words >> w;) out.push_back(w);
  return out;
}

// A test fixture whose process-wide time-zone calendar holds the fixture zones
// (fixtures/fixture_zones.ics) while each test runs.
class FixtureZones : public ::testing::Test {
 protected:
  void SetUp() override {
    iCal::CICalendar::sTimezoneCalendar.Clear();
    std::ifstream in(TK_SOURCE_DIR "/tests/ical/fixtures/fixture_zones.ics", std::ios::binary);
    ASSERT_TRUE(iCal::CICalendar::sTimezoneCalendar.Parse(in));
  }
  void TearDown() override { iCal::CICalendar::sTimezoneCalendar.Clear(); }
};

inline iCal::CICalendarPeriod Range(const char* from, const char* to) { return iCal::CICalendarPeriod(DT(from), DT(to)); }

// The instances of one rule from start over [from, to).
inline std::vector<std::string> Expand(const char* rule, const char* start, const char* from, const char* to) {
  iCal::CICalendarRecurrence r = Rule(rule);
  iCal::CICalendarDateTimeList out;
  r.Expand(DT(start), Range(from, to), out);
  return Texts(out);
}

}  // namespace icaltest
