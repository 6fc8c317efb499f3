// The recurrence cases of the case files (fixtures/recurrence_cases.txt, and the examples of
// RFC 5545 section 3.8.5.3 in fixtures/rfc5545_recurrence_examples.txt): this engine must yield
// each case's instances; the cases marked ORACLES are also expanded by libical and by
// python-dateutil (which reads the same files), and agree with the listed instances or, for a
// named difference of this engine, do not; across a forward change of the offset they agree on
// the instants once an instant they yield twice is counted once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "ical_test_support.h"
#include "libical_oracle.h"
#include "recurrence_cases.h"

namespace {

using namespace iCal;
using Dates = std::vector<std::string>;
using icaltest::RecurrenceCase;
using icaltest::ZonedInstances;

const char* const kEngineCases = "recurrence_cases.txt";
const char* const kRfcExamples = "rfc5545_recurrence_examples.txt";
const char* const kFarEnd = "21000101T000000";

std::string Start(const RecurrenceCase& c) { return c.Field("DTSTART"); }
std::string From(const RecurrenceCase& c) { return c.Field("FROM", Start(c)); }
std::string End(const RecurrenceCase& c) { return c.Field("END", kFarEnd); }

// A zoned case: the rule, with its EXDATE, as an event of a parsed calendar, expanded through
// its recurrence set; wall-clock times and UTC instants.
ZonedInstances OursInZone(const RecurrenceCase& c) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:case\r\nDTSTART;TZID=" + c.zone + ":" +
                     Start(c) + "\r\nRRULE:" + c.Field("RRULE") + "\r\n";
  if (c.Has("EXDATE")) text += "EXDATE;TZID=" + c.zone + ":" + c.Field("EXDATE") + "\r\n";
  text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
  CICalendar calendar;
  std::istringstream in(text);
  ZonedInstances got;
  if (!calendar.Parse(in)) return got;
  auto* event = dynamic_cast<CICalendarComponentRecur*>(calendar.GetVEvents().Find("u:case"));
  if (event == nullptr || event->GetRecurrenceSet() == nullptr) return got;
  CICalendarDateTime from = icaltest::DT(From(c).c_str());
  from.SetTimezoneID(c.zone.c_str());
  CICalendarDateTime end = icaltest::DT(End(c).c_str());
  end.SetTimezoneID(c.zone.c_str());
  CICalendarDateTimeList out;
  event->GetRecurrenceSet()->Expand(event->GetStart(), CICalendarPeriod(from, end), out);
  for (CICalendarDateTime& i : out) {
    got.wall.emplace_back(i.GetText().c_str());
    i.AdjustToUTC();
    got.utc.emplace_back(i.GetText().c_str());
  }
  return got;
}

// A floating case through a recurrence set, as a component expands it: sorted, without repeats.
Dates OursAsSet(const RecurrenceCase& c) {
  CICalendarRecurrenceSet set;
  set.AddRule(icaltest::Rule(c.Field("RRULE").c_str()));
  CICalendarDateTimeList out;
  set.Expand(icaltest::DT(Start(c).c_str()), icaltest::Range(From(c).c_str(), End(c).c_str()), out);
  return icaltest::Texts(out);
}

class RecurrenceCases : public icaltest::FixtureZones, public ::testing::WithParamInterface<RecurrenceCase> {};

TEST_P(RecurrenceCases, YieldTheListedInstances) {
  const RecurrenceCase& c = GetParam();
  SCOPED_TRACE(c.Field("RRULE") + " from " + Start(c));
  if (!c.zone.empty()) {
    const ZonedInstances ours = OursInZone(c);
    EXPECT_EQ(ours.wall, c.List("INSTANCES"));
    if (c.Has("UTC")) {
      EXPECT_EQ(ours.utc, c.List("UTC"));
    }
    return;
  }
  EXPECT_EQ(icaltest::Expand(c.Field("RRULE").c_str(), Start(c).c_str(), From(c).c_str(), End(c).c_str()),
            c.List("INSTANCES"));
  if (c.Field("ORACLES") == "agree") {
    EXPECT_EQ(OursAsSet(c), c.List("INSTANCES")) << "through a recurrence set";
  }
}

std::string CaseName(const ::testing::TestParamInfo<RecurrenceCase>& info) {
  return icaltest::RecurrenceCaseTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Engine, RecurrenceCases, ::testing::ValuesIn(icaltest::ReadRecurrenceCases(kEngineCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Rfc5545, RecurrenceCases, ::testing::ValuesIn(icaltest::ReadRecurrenceCases(kRfcExamples)),
                         CaseName);

TEST(RecurrenceCaseFiles, AreReadWhole) {
  const std::vector<RecurrenceCase> engine = icaltest::ReadRecurrenceCases(kEngineCases);
  const std::vector<RecurrenceCase> rfc = icaltest::ReadRecurrenceCases(kRfcExamples);
  EXPECT_EQ(engine.size(), 92u) << kEngineCases << " was not read whole";
  EXPECT_EQ(rfc.size(), 42u) << kRfcExamples << " was not read whole";
  for (const auto* cases : {&engine, &rfc}) {
    for (const RecurrenceCase& c : *cases) {
      SCOPED_TRACE(c.file + ": " + c.Field("NAME"));
      EXPECT_FALSE(c.Field("NAME").empty());
      EXPECT_FALSE(Start(c).empty());
      EXPECT_FALSE(c.Field("RRULE").empty());
      EXPECT_FALSE(c.List("INSTANCES").empty());
      if (c.Has("UTC")) {
        EXPECT_EQ(c.List("UTC").size(), c.List("INSTANCES").size());
      }
    }
  }
  for (const RecurrenceCase& c : rfc) EXPECT_EQ(c.zone, "America/New_York") << c.Field("NAME");
}

// python-dateutil's answers to the cases of the file marked ORACLES, in order.
std::vector<ZonedInstances> Dateutil(const std::string& file) {
  const std::string out = testing::TempDir() + "recurrence-cases-" + std::to_string(getpid()) + ".txt";
  const std::string command = std::string("/usr/bin/python3 ") + ICAL_DATEUTIL_SCRIPT + " --cases " +
                              icaltest::RecurrenceCaseFolder() + file + " " + out;
  std::vector<ZonedInstances> all;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      const size_t bar = line.find('|');
      all.push_back({icaltest::Split(line.substr(0, bar)), icaltest::Split(line.substr(bar + 1))});
    }
  }
  std::remove(out.c_str());
  return all;
}

// libical's answer to a case, from its range's start.
ZonedInstances Libical(const RecurrenceCase& c) {
  if (!c.zone.empty()) return icaltest::LibicalExpandInZone(c.Field("RRULE"), Start(c), End(c), c.zone, c.Field("EXDATE"));
  ZonedInstances got;
  const CICalendarDateTime from = icaltest::DT(From(c).c_str());
  for (const std::string& i : icaltest::LibicalExpand(c.Field("RRULE"), Start(c), End(c)))
    if (icaltest::DT(i.c_str()).CompareDateTime(from) >= 0) got.wall.push_back(i);
  return got;
}

// The instants of a list with each one kept only where it first appears.
Dates Once(const Dates& instants) {
  Dates once;
  for (const std::string& i : instants)
    if (std::find(once.begin(), once.end(), i) == once.end()) once.push_back(i);
  return once;
}

class RecurrenceCaseOracles : public ::testing::TestWithParam<const char*> {};

TEST_P(RecurrenceCaseOracles, AgreeOrDifferAsListed) {
  std::vector<RecurrenceCase> cases;
  for (const RecurrenceCase& c : icaltest::ReadRecurrenceCases(GetParam()))
    if (c.Has("ORACLES")) cases.push_back(c);
  ASSERT_FALSE(cases.empty());
  const std::vector<ZonedInstances> dateutil = Dateutil(GetParam());
  ASSERT_EQ(dateutil.size(), cases.size()) << "python-dateutil did not run: /usr/bin/python3 with python3-dateutil";
  for (size_t i = 0; i < cases.size(); ++i) {
    const RecurrenceCase& c = cases[i];
    SCOPED_TRACE(c.Field("NAME") + ": " + c.Field("RRULE") + " from " + Start(c));
    const Dates expected = c.List("INSTANCES");
    const ZonedInstances libical = Libical(c);
    const std::string oracles = c.Field("ORACLES");
    if (oracles == "agree") {
      EXPECT_EQ(dateutil[i].wall, expected) << "python-dateutil";
      EXPECT_EQ(libical.wall, expected) << "libical";
      if (c.Has("UTC")) {
        EXPECT_EQ(dateutil[i].utc, c.List("UTC")) << "python-dateutil";
        EXPECT_EQ(libical.utc, c.List("UTC")) << "libical";
      }
    } else if (oracles == "differ") {
      EXPECT_TRUE(libical.wall != expected || dateutil[i].wall != expected) << "no oracle differs any more";
    } else if (oracles == "instants") {
      ASSERT_TRUE(c.Has("UTC")) << "instants are compared in UTC";
      EXPECT_EQ(Once(dateutil[i].utc), c.List("UTC")) << "python-dateutil";
      EXPECT_EQ(Once(libical.utc), c.List("UTC")) << "libical";
    } else {
      ADD_FAILURE() << "ORACLES is agree, differ or instants, not " << oracles;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CaseFiles, RecurrenceCaseOracles, ::testing::Values(kEngineCases, kRfcExamples),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("Engine") : std::string("Rfc5545");
                         });

}  // namespace
