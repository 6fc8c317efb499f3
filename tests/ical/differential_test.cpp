// Differential test of recurrence expansion: thousands of seeded rules expanded by this engine,
// by libical and by python-dateutil must agree. Where the engine deliberately differs from
// those RFC 5545 engines, the difference is a named case of fixtures/recurrence_cases.txt
// (ORACLES:differ), and recurrence_cases_test.cpp checks that the oracles really do answer
// otherwise.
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

}  // namespace
