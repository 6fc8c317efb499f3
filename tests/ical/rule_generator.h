// Seeded generator of recurrence rules inside the domain where this engine and RFC 5545
// engines agree: every day of the month and every ordinal, also those that some months or
// years lack, and week numbers with BYDAY under YEARLY. Left out are the rules where this
// engine answers otherwise on purpose (named in differential_test.cpp): BYDAY ordinals where
// BYDAY limits, BYMONTH under WEEKLY or beside BYWEEKNO, and BYMONTHDAY under YEARLY without
// BYMONTH.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace icaltest {

struct GeneratedRule {
  std::string rule;      // RRULE text without COUNT or UNTIL
  std::string ending;    // ";COUNT=n" or empty
  int64_t untilSeconds;  // when >= 0: UNTIL lies this many seconds after the start
  std::string seed;      // a start that need not match the rule (DATE-TIME text, floating)
  int32_t rangeDays;     // how far past the start instances are compared
};

class RuleGenerator {
 public:
  explicit RuleGenerator(uint32_t seed) : mRng(seed) {}
  GeneratedRule Next();

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  std::string NumberList(int count, int lo, int hi, bool signedValues);
  std::string Weekdays(int count, int maxOrdinal);

  std::mt19937 mRng;
  bool mPositiveOnly = false;
};

}  // namespace icaltest
