// Differential test of recurrence expansion: thousands of seeded rules expanded by this engine,
// by libical and by python-dateutil must agree. Where the engine deliberately differs from
// those RFC 5545 engines, the difference is a named case below with this engine's expected
// output, and the test checks that the oracles really do answer otherwise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendarDuration.h"
#include "ical_test_support.h"
#include "libical_oracle.h"
#include "rule_generator.h"

namespace {

using Dates = std::vector<std::string>;
using icaltest::DT;
using icaltest::Split;

constexpr uint32_t kSeed = 20261214;
constexpr int kRules = 1500;

struct Job {
  std::string start;
  std::string rule;
  std::string end;
};

std::string Shifted(const std::string& text, int64_t seconds) {
  return (DT(text.c_str()) + iCal::CICalendarDuration(seconds)).GetText().c_str();
}

// Expands every job with python-dateutil in one run of Debian's interpreter.
std::vector<std::string> RunDateutil(const std::vector<Job>& jobs) {
  char dir[] = "/tmp/ical_dateutil_XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string in = std::string(dir) + "/rules.txt";
  const std::string out = std::string(dir) + "/instances.txt";
  {
    std::ofstream file(in);
    for (const Job& j : jobs) file << j.start << '|' << j.rule << '|' << j.end << '\n';
  }
  const std::string command = std::string("/usr/bin/python3 ") + ICAL_DATEUTIL_SCRIPT + " " + in + " " + out;
  std::vector<std::string> lines;
  if (std::system(command.c_str()) == 0) {
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  rmdir(dir);
  return lines;
}


std::string Join(const Dates& dates) {
  std::string text;
  for (const auto& d : dates) text += (text.empty() ? "" : " ") + d;
  return text.empty() ? "(none)" : text;
}

// The instances as a component sees them: through a recurrence set, sorted and without repeats.
Dates ExpandAsSet(const Job& job) {
  iCal::CICalendarRecurrenceSet set;
  set.AddRule(icaltest::Rule(job.rule.c_str()));
  iCal::CICalendarDateTimeList out;
  set.Expand(DT(job.start.c_str()), icaltest::Range(job.start.c_str(), job.end.c_str()), out);
  return icaltest::Texts(out);
}

// A start that the rule itself yields: the first instance after the generated seed.
bool Synchronise(const icaltest::GeneratedRule& g, std::string& start) {
  const Dates first = icaltest::Expand(g.rule.c_str(), g.seed.c_str(), g.seed.c_str(),
                                       Shifted(g.seed, int64_t(g.rangeDays) * 86400).c_str());
  if (first.size() < 2) return false;
  start = first[1];
  return true;
}

TEST(Differential, ExpansionAgreesWithLibicalAndDateutil) {
  icaltest::RuleGenerator generator(kSeed);
  std::vector<Job> jobs;
  std::vector<Dates> ours, libical;
  while (static_cast<int>(jobs.size()) < kRules) {
    const icaltest::GeneratedRule g = generator.Next();
    std::string start;
    if (!Synchronise(g, start)) continue;
    Job job{start, g.rule + g.ending, Shifted(start, int64_t(g.rangeDays) * 86400)};
    if (g.untilSeconds >= 0) job.rule += ";UNTIL=" + Shifted(start, g.untilSeconds);
    ours.push_back(ExpandAsSet(job));
    libical.push_back(icaltest::LibicalExpand(job.rule, job.start, job.end));
    jobs.push_back(job);
  }
  const std::vector<std::string> dateutil = RunDateutil(jobs);
  ASSERT_EQ(dateutil.size(), jobs.size()) << "python-dateutil did not run: /usr/bin/python3 with python3-dateutil";

  // Where the two oracles disagree with each other (each has rules it gets wrong), this
  // engine must agree with one of them.
  int mismatches = 0;
  int oraclesDisagree = 0;
  size_t instances = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    instances += ours[i].size();
    const Dates fromDateutil = Split(dateutil[i]);
    if (ours[i] == libical[i] && ours[i] == fromDateutil) continue;
    if (libical[i] != fromDateutil && (ours[i] == libical[i] || ours[i] == fromDateutil)) {
      ++oraclesDisagree;
      continue;
    }
    if (++mismatches <= 15)
      ADD_FAILURE() << "rule " << jobs[i].rule << " from " << jobs[i].start << " before " << jobs[i].end
                    << "\n  ours:     " << Join(ours[i]) << "\n  libical:  " << Join(libical[i])
                    << "\n  dateutil: " << dateutil[i];
  }
  EXPECT_EQ(mismatches, 0) << "of " << jobs.size() << " rules";
  // The oracles agree on almost every rule; many disagreements would mean the comparison
  // has stopped testing anything.
  EXPECT_LT(oraclesDisagree, kRules / 10);
  std::printf("%zu rules, %zu instances; the oracles disagreed on %d\n", jobs.size(), instances, oraclesDisagree);
}

// Named rules at the edges where this engine once answered otherwise: days that short months
// lack, fifth weekdays, week numbers, and monthly steps from the 31st. Both oracles agree with
// each other and with the engine.
struct Agreement {
  const char* name;
  const char* rule;
  const char* start;
  const char* end;
};

const Agreement kAgreements[] = {
    {"MonthEndSkipsShortMonths", "FREQ=MONTHLY;BYMONTHDAY=1,31;COUNT=8", "20240101T090000", "20250101T000000"},
    {"LastDayFromThe31st", "FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=8", "20240131T090000", "20250101T000000"},
    {"MonthlyStepsFrom31stVisitEveryMonth", "FREQ=MONTHLY;BYMONTHDAY=15,31;COUNT=8", "20240131T090000",
     "20250101T000000"},
    {"SecondToLastWeekday", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2;COUNT=8", "20240130T090000",
     "20250101T000000"},
    {"FifthWeekdayOnlyWhereItExists", "FREQ=MONTHLY;BYDAY=5MO;COUNT=4", "20240129T090000", "20260101T000000"},
    {"YearDay366OnlyInLeapYears", "FREQ=YEARLY;BYYEARDAY=366;COUNT=3", "20241231T090000", "20400101T000000"},
    {"ByMonthDropsDaysTheMonthLacks", "FREQ=YEARLY;BYMONTH=1,2,3;COUNT=4", "20250131T090000", "20300101T000000"},
    {"WeekOneBeginsInDecember", "FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TU;COUNT=5", "20241230T090000", "20300101T000000"},
    {"Week53OnlyWhereItExists", "FREQ=YEARLY;BYWEEKNO=53;BYDAY=TH;COUNT=3", "20151231T090000", "20400101T000000"},
};

TEST(Differential, EdgeRulesAgreeWithBothOracles) {
  std::vector<Job> jobs;
  for (const Agreement& a : kAgreements) jobs.push_back({a.start, a.rule, a.end});
  const std::vector<std::string> dateutil = RunDateutil(jobs);
  ASSERT_EQ(dateutil.size(), jobs.size()) << "python-dateutil did not run";
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(kAgreements[i].name);
    const Dates ours = ExpandAsSet(jobs[i]);
    EXPECT_GT(ours.size(), 1u);
    EXPECT_EQ(ours, icaltest::LibicalExpand(jobs[i].rule, jobs[i].start, jobs[i].end));
    EXPECT_EQ(ours, Split(dateutil[i]));
  }
}

// Where this engine deliberately answers otherwise than RFC 5545 engines.
struct Difference {
  const char* name;
  const char* rule;
  const char* start;
  const char* end;
  Dates expected;
};

const Difference kDifferences[] = {
    // 29 February plus a year is 1 March.
    {"February29YearlyBecomesMarch1", "FREQ=YEARLY;COUNT=3", "20240229T090000", "20400101T000000",
     {"20240229T090000", "20250301T090000", "20260301T090000"}},
    // The start is always the first instance, and COUNT counts it.
    {"StartNotMatchingTheRule", "FREQ=MONTHLY;BYMONTHDAY=10;COUNT=3", "20240505T090000", "20250101T000000",
     {"20240505T090000", "20240510T090000", "20240610T090000"}},
    // Under YEARLY without BYMONTH, BYMONTHDAY picks days of the start's month only.
    {"YearlyMonthDayKeepsTheStartMonth", "FREQ=YEARLY;BYMONTHDAY=1;COUNT=3", "20240101T090000", "20300101T000000",
     {"20240101T090000", "20250101T090000", "20260101T090000"}},
    // BYMONTH under WEEKLY limits the week's anchor, not each day of the week.
    {"WeeklyByMonthLimitsTheAnchor", "FREQ=WEEKLY;BYMONTH=2;BYDAY=MO,SU;COUNT=10", "20240201T090000",
     "20250101T000000",
     {"20240201T090000", "20240204T090000", "20240205T090000", "20240211T090000", "20240212T090000",
      "20240218T090000", "20240219T090000", "20240225T090000", "20240226T090000", "20240303T090000"}},
    // Candidate sets keep repeats: BYSETPOS counts them as positions...
    {"RepeatedCandidatesTakePositions", "FREQ=MONTHLY;BYMONTHDAY=27,-5;BYSETPOS=2", "20240127T090000",
     "20240601T000000", {"20240127T090000", "20240227T090000", "20240327T090000", "20240427T090000", "20240527T090000"}},
    // ... and COUNT counts each of them.
    {"RepeatedCandidatesCountTowardsCount", "FREQ=MONTHLY;BYMONTHDAY=27,-5;COUNT=4", "20240101T090000",
     "20250101T000000", {"20240101T090000", "20240127T090000", "20240127T090000", "20240225T090000"}},
};

TEST(Differential, NamedDifferencesFromRfcEngines) {
  std::vector<Job> jobs;
  for (const Difference& d : kDifferences) jobs.push_back({d.start, d.rule, d.end});
  const std::vector<std::string> dateutil = RunDateutil(jobs);
  ASSERT_EQ(dateutil.size(), jobs.size()) << "python-dateutil did not run";
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Difference& d = kDifferences[i];
    SCOPED_TRACE(d.name);
    const Dates ours = icaltest::Expand(d.rule, d.start, d.start, d.end);
    EXPECT_EQ(ours, d.expected);
    const Dates libical = icaltest::LibicalExpand(d.rule, d.start, d.end);
    const Dates fromDateutil = Split(dateutil[i]);
    EXPECT_TRUE(libical != ours || fromDateutil != ours)
        << "no oracle differs any more\n  libical:  " << Join(libical) << "\n  dateutil: " << dateutil[i];
  }
}

}  // namespace
