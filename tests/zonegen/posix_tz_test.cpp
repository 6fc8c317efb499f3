// The TZ strings of tzdata's footers: parsing, and the days their rules name.
#include "posix_tz.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "civil_time.h"

namespace zonegen {
namespace {

using Kind = RuleDate::Kind;

// One input text with the fields the parser must fill from it. The offsets are seconds east of
// UTC, the opposite sign of the TZ text, so "CET-1" expects 3600 and "EST5" expects -18000. The
// last four fields are compared only when hasDst is true, so zones without daylight time can leave
// them empty.
struct ParseCase {
  const char* text;
  const char* stdName;
  int32_t stdOffset;
  bool hasDst;
  const char* dstName;
  int32_t dstOffset;
  RuleDate start;
  RuleDate end;
};

// Fills the fields in RuleDate's order, with 0 for the day that a month rule does not use. The
// default of 7200 is 02:00, the time a rule has when its text gives none, so M(3, 5, 0) is what
// "M3.5.0" must yield.
RuleDate M(int month, int week, int weekday, int32_t time = 7200) {
  return RuleDate{Kind::kMonthWeekDay, 0, month, week, weekday, time};
}
// Day 1 to 365, never counting 29 February. Month, week and weekday stay 0 because ExpectSameRule
// compares them too.
RuleDate J(int day, int32_t time = 7200) { return RuleDate{Kind::kJulian, day, 0, 0, 0, time}; }
RuleDate Z(int day, int32_t time = 7200) { return RuleDate{Kind::kZeroBased, day, 0, 0, 0, time}; }

// Compares all six values that M, J and Z set, so the parser must leave 0 in the ones a rule's
// kind does not use. The kinds are cast to int so that a failure prints them as numbers.
void ExpectSameRule(const RuleDate& want, const RuleDate& got, const std::string& where) {
  EXPECT_EQ(static_cast<int>(want.kind), static_cast<int>(got.kind)) << where;
  EXPECT_EQ(want.day, got.day) << where;
  EXPECT_EQ(want.month, got.month) << where;
  EXPECT_EQ(want.week, got.week) << where;
  EXPECT_EQ(want.weekday, got.weekday) << where;
  EXPECT_EQ(want.timeOfDay, got.timeOfDay) << where;
}

TEST(PosixTz, ParsesTheFormsTzdataWrites) {
  // Without an explicit daylight offset the saving is one hour: "NST3:30NDT" gives -12600, then
  // -12600 + 3600 = -9000. A time of day keeps its full size and sign in seconds, so /-167:59:59
  // is -(167 * 3600 + 59 * 60 + 59) = -604799.
  const ParseCase cases[] = {
      {"UTC0", "UTC", 0, false, "", 0, {}, {}},
      {"<+0545>-5:45", "+0545", 20700, false, "", 0, {}, {}},
      {"<-00>0", "-00", 0, false, "", 0, {}, {}},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "CET", 3600, true, "CEST", 7200, M(3, 5, 0), M(10, 5, 0, 10800)},
      {"EST5EDT,M3.2.0,M11.1.0", "EST", -18000, true, "EDT", -14400, M(3, 2, 0), M(11, 1, 0)},
      {"NST3:30NDT,M3.2.0,M11.1.0", "NST", -12600, true, "NDT", -9000, M(3, 2, 0), M(11, 1, 0)},
      {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", "+1245", 45900, true, "+1345", 49500,
       M(9, 5, 0, 9900), M(4, 1, 0, 13500)},
      // Negative saving: winter is the daylight kind.
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "IST", 3600, true, "GMT", 0, M(10, 5, 0), M(3, 5, 0, 3600)},
      // Times of day outside 0 to 23 hours.
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "-02", -7200, true, "-01", -3600, M(3, 5, 0, -3600), M(10, 5, 0, 0)},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", "-03", -10800, true, "-02", -7200, M(3, 5, 0, -7200),
       M(10, 5, 0, -3600)},
      {"IST-2IDT,M3.4.4/26,M10.5.0", "IST", 7200, true, "IDT", 10800, M(3, 4, 4, 93600), M(10, 5, 0)},
      {"EET-2EEST,M3.4.4/50,M10.4.4/50", "EET", 7200, true, "EEST", 10800, M(3, 4, 4, 180000),
       M(10, 4, 4, 180000)},
      {"EET-2EEST,M4.5.5/0,M10.5.4/24", "EET", 7200, true, "EEST", 10800, M(4, 5, 5, 0), M(10, 5, 4, 86400)},
      {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", "-04", -14400, true, "-03", -10800, M(9, 1, 6, 86400),
       M(4, 1, 6, 86400)},
      {"XXX3EDT4,M3.2.0/-167:59:59,M11.1.0/167", "XXX", -10800, true, "EDT", -14400, M(3, 2, 0, -604799),
       M(11, 1, 0, 601200)},
      // Julian and zero-based days, and a daylight time without rules.
      {"<+0330>-3:30<+0430>,J79/24,J263/24", "+0330", 12600, true, "+0430", 16200, J(79, 86400), J(263, 86400)},
      {"AAA-1BBB,59/0,300", "AAA", 3600, true, "BBB", 7200, Z(59, 0), Z(300)},
      {"EST5EDT", "EST", -18000, true, "EDT", -14400, M(3, 2, 0), M(11, 1, 0)},
  };
  for (const ParseCase& c : cases) {
    PosixTz tz;
    std::string error;
    // Ends the whole test on a refusal, since the comparisons below mean nothing on a tz that was
    // not filled.
    ASSERT_TRUE(ParsePosixTz(c.text, tz, error)) << c.text << ": " << error;
    EXPECT_EQ(c.stdName, tz.stdName) << c.text;
    EXPECT_EQ(c.stdOffset, tz.stdOffset) << c.text;
    EXPECT_EQ(c.hasDst, tz.hasDst) << c.text;
    if (!c.hasDst) continue;
    EXPECT_EQ(c.dstName, tz.dstName) << c.text;
    EXPECT_EQ(c.dstOffset, tz.dstOffset) << c.text;
    ExpectSameRule(c.start, tz.dstStart, std::string(c.text) + " start");
    ExpectSameRule(c.end, tz.dstEnd, std::string(c.text) + " end");
  }
}

TEST(PosixTz, RefusesMalformedText) {
  // Several rows sit one step past a limit: 168 hours against 167, week 6 against 5, zero-based
  // day 366 against 365.
  const char* cases[] = {
      "",                              // nothing
      "CE-1",                          // name too short
      "CET",                           // no offset
      "CET-25",                        // offset beyond 24 hours
      "<+01-1",                        // unterminated quoted name
      "CET-1CEST,M3.5.0",              // one rule only
      "CET-1CEST,M13.5.0,M10.5.0",     // month 13
      "CET-1CEST,M3.6.0,M10.5.0",      // week 6
      "CET-1CEST,M3.5.7,M10.5.0",      // weekday 7
      "CET-1CEST,M3.5.0/168,M10.5.0",  // time beyond 167 hours
      "CET-1CEST,J0,M10.5.0",          // Julian day 0
      "CET-1CEST,366,M10.5.0",         // zero-based day 366
      "CET-1CEST,M3.5.0,M10.5.0/3x",   // trailing text
      "CET-1:5",                       // one-digit minutes
  };
  for (const char* text : cases) {
    // Fresh for each row, so the check for a non-empty error cannot pass on text left by an
    // earlier row.
    PosixTz tz;
    std::string error;
    EXPECT_FALSE(ParsePosixTz(text, tz, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

CivilTime DateOf(int64_t day) { return CivilFromSeconds(day * 86400); }

TEST(PosixTz, RuleDaysOfTheThreeForms) {
  struct Case {
    RuleDate rule;
    int64_t year;
    int month, day;
  };
  // January and a common February have 31 + 28 = 59 days, so J60 is 1 March in both years.
  // Zero-based day 59 is the 60th day of the year: 29 February in 2024, 1 March in 2023. October
  // 2024 begins on a Tuesday, so its fourth Thursday is the 24th.
  const Case cases[] = {
      {M(3, 5, 0), 2024, 3, 31},   // last Sunday, on the month's last day
      {M(3, 5, 0), 2025, 3, 30},
      {M(2, 5, 4), 2024, 2, 29},   // last Thursday of a leap February
      {M(3, 2, 0), 2024, 3, 10},
      {M(11, 1, 0), 2024, 11, 3},
      {M(10, 4, 4), 2024, 10, 24},
      {J(59), 2024, 2, 28},        // Julian days never count 29 February
      {J(60), 2024, 3, 1},
      {J(60), 2023, 3, 1},
      {J(365), 2024, 12, 31},
      {Z(59), 2024, 2, 29},        // zero-based days do
      {Z(59), 2023, 3, 1},
      {Z(0), 2024, 1, 1},
  };
  for (const Case& c : cases) {
    const CivilTime d = DateOf(RuleDay(c.rule, c.year));
    EXPECT_EQ(c.year, d.year);
    EXPECT_EQ(c.month, d.month) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(c.day, d.day) << c.year << "-" << c.month << "-" << c.day;
  }
}

// The instant is midnight of the rule's day plus its time, less the offset passed in. A change
// into daylight time therefore takes the standard offset, and a change out of it the daylight one.
TEST(PosixTz, RuleInstantCountsTheTimeInTheOffsetBefore) {
  // 02:00 CET on 31 March 2024 is 01:00 UTC; 50 hours after Thursday
  // 24 October 2024 00:00 EEST is Saturday 26 October 02:00 EEST.
  EXPECT_EQ(SecondsFromCivil(CivilTime{2024, 3, 31, 1, 0, 0}), RuleInstant(M(3, 5, 0), 2024, 3600));
  EXPECT_EQ(SecondsFromCivil(CivilTime{2024, 10, 25, 23, 0, 0}), RuleInstant(M(10, 4, 4, 180000), 2024, 10800));
  // A negative time reaches into the day before: 31 March 00:00 less one hour is 30 March 23:00,
  // and offset 0 leaves that as UTC.
  EXPECT_EQ(SecondsFromCivil(CivilTime{2024, 3, 30, 23, 0, 0}), RuleInstant(M(3, 5, 0, -3600), 2024, 0));
}

TEST(PosixTz, PermanentDaylightTimeIsRecognised) {
  PosixTz tz;
  std::string error;
  // Daylight time starts on 1 January at 00:00 EST, which is 05:00 UTC. It ends 25 hours into 31
  // December, 01:00 EDT on 1 January, which is also 05:00 UTC. Each end meets the next start, so
  // standard time never applies.
  ASSERT_TRUE(ParsePosixTz("EST5EDT4,0/0,J365/25", tz, error)) << error;
  EXPECT_TRUE(IsPermanentDst(tz));
  // Parses into the same tz again, so the result below also needs the second parse to replace the
  // first one's rules.
  ASSERT_TRUE(ParsePosixTz("CET-1CEST,M3.5.0,M10.5.0/3", tz, error)) << error;
  EXPECT_FALSE(IsPermanentDst(tz));
}

}  // namespace
}  // namespace zonegen

namespace zonegen {
namespace {

TEST(PosixTz, DamagedStringsNeverCrash) {
  // Every character of real footers replaced, dropped or doubled: the parser
  // answers either way, within the string (checked under ASan), and a string
  // it accepts has rule dates within their ranges.
  const std::string footers[] = {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "EET-2EEST,M3.4.4/50,M10.4.4/50",
                                 "<+0330>-3:30<+0430>,J79/24,J263/24", "NST3:30NDT,M3.2.0,M11.1.0"};
  const char replacements[] = {'\0', '<', '>', ',', '/', ':', '-', '+', 'M', 'J', '.', '9', 'A'};
  auto check = [](const std::string& text) {
    PosixTz tz;
    std::string error;
    // Either answer is accepted, because some edits leave a valid string, for instance when the
    // replacement equals the character already there. A refusal must still carry a reason.
    if (!ParsePosixTz(text, tz, error)) {
      EXPECT_FALSE(error.empty()) << text;
      return;
    }
    for (const RuleDate& r : {tz.dstStart, tz.dstEnd}) {
      if (!tz.hasDst) break;
      // The limit is 604799 seconds, the 167:59:59 that the parsing test accepts in its negative
      // form.
      EXPECT_LE(std::abs(r.timeOfDay), 167 * 3600 + 59 * 60 + 59) << text;
      if (r.kind == RuleDate::Kind::kMonthWeekDay) {
        EXPECT_TRUE(r.month >= 1 && r.month <= 12 && r.week >= 1 && r.week <= 5 && r.weekday >= 0 &&
                    r.weekday <= 6)
            << text;
      }
    }
  };
  for (const std::string& f : footers) {
    for (size_t i = 0; i < f.size(); ++i) {
      for (char c : replacements) {
        std::string s = f;
        s[i] = c;
        check(s);
      }
      // Drops character i, doubles it, then cuts the string before it. For "NST3" and i = 1 these
      // give "NT3", "NSST3" and "N"; i = 0 makes the cut string empty.
      check(f.substr(0, i) + f.substr(i + 1));
      check(f.substr(0, i + 1) + f.substr(i));
      check(f.substr(0, i));
    }
  }
}

}  // namespace
}  // namespace zonegen
