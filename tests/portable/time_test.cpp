// UTC conversions against glibc's gmtime_r and timegm, which Windows lacks; the strftime
// directives that every run-time answers.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "portable/Time.h"

namespace {

const std::time_t kTimes[] = {
    0, -1, 1, 86399, 86400, -86400, -86401,
    951782400,    // 2000-02-29 (a leap day of a century divisible by 400)
    951868800,    // 2000-03-01
    4107542400,   // 2100-03-01 (2100 has no leap day)
    -2208988800,  // 1900-01-01
    -2147483648LL, 2147483647LL, 2147483648LL,
    253402300799LL,     // 9999-12-31T23:59:59
    -62135596800LL,     // 0001-01-01
    -62167219200LL,     // 0000-01-01
    -62167219201LL,     // the second before: year -1
    1451564130,         // 2015-12-31T12:15:30
};

void ExpectSameCalendarTime(const std::tm& ours, const std::tm& theirs, const std::string& label) {
  EXPECT_EQ(ours.tm_year, theirs.tm_year) << label;
  EXPECT_EQ(ours.tm_mon, theirs.tm_mon) << label;
  EXPECT_EQ(ours.tm_mday, theirs.tm_mday) << label;
  EXPECT_EQ(ours.tm_hour, theirs.tm_hour) << label;
  EXPECT_EQ(ours.tm_min, theirs.tm_min) << label;
  EXPECT_EQ(ours.tm_sec, theirs.tm_sec) << label;
  EXPECT_EQ(ours.tm_wday, theirs.tm_wday) << label;
  EXPECT_EQ(ours.tm_yday, theirs.tm_yday) << label;
  EXPECT_EQ(ours.tm_isdst, 0) << label;
}

TEST(PortableTime, GmTimeAgreesWithTheCLibrary) {
  for (std::time_t t : kTimes) {
    std::tm ours{}, theirs{};
    ASSERT_TRUE(tkport::GmTime(t, &ours)) << t;
    ASSERT_NE(gmtime_r(&t, &theirs), nullptr) << t;
    ExpectSameCalendarTime(ours, theirs, std::to_string(t));
  }
}

TEST(PortableTime, TimeGmInvertsGmTime) {
  for (std::time_t t : kTimes) {
    std::tm parts{};
    ASSERT_TRUE(tkport::GmTime(t, &parts)) << t;
    EXPECT_EQ(tkport::TimeGm(&parts), t) << t;
  }
}

// Fields outside their ranges carry as timegm carries them, and the fields come back normalised.
TEST(PortableTime, TimeGmNormalisesLikeTheCLibrary) {
  struct Case {
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {115, 11, 31, 12, 15, 30},  {115, 12, 1, 0, 0, 0},    {115, -1, 1, 0, 0, 0},
      {115, -13, 1, 0, 0, 0},     {116, 1, 30, 0, 0, 0},    {100, 1, 29, 0, 0, 0},
      {115, 0, 0, 0, 0, 0},       {115, 0, -400, 0, 0, 0},  {115, 0, 1, 25, 61, 61},
      {115, 0, 1, -1, -1, -1},    {70, 0, 1, 0, 0, -1},     {69, 11, 31, 23, 59, 59},
      {1, 0, 1, 0, 0, 0},         {-1900, 0, 1, 0, 0, 0},   {8099, 11, 31, 23, 59, 59},
  };
  for (const Case& c : cases) {
    std::tm ours{}, theirs{};
    ours.tm_year = theirs.tm_year = c.year;
    ours.tm_mon = theirs.tm_mon = c.month;
    ours.tm_mday = theirs.tm_mday = c.day;
    ours.tm_hour = theirs.tm_hour = c.hour;
    ours.tm_min = theirs.tm_min = c.minute;
    ours.tm_sec = theirs.tm_sec = c.second;
    const std::string label = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                              std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                              std::to_string(c.minute) + ":" + std::to_string(c.second);
    EXPECT_EQ(tkport::TimeGm(&ours), timegm(&theirs)) << label;
    ExpectSameCalendarTime(ours, theirs, label);
  }
}

TEST(PortableTime, LocalTimeIsTheCLibrarys) {
  for (std::time_t t : {std::time_t{0}, std::time_t{1451564130}}) {
    std::tm ours{}, theirs{};
    ASSERT_TRUE(tkport::LocalTime(t, &ours));
    ASSERT_NE(localtime_r(&t, &theirs), nullptr);
    EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << t;
  }
}

// Directives beyond C89 answer nothing on every system, as some run-times do: a format that
// uses one fails here too and not only there.
TEST(PortableTime, FormatTimeAnswersOnlyTheDirectivesOfC89) {
  std::tm parts{};
  ASSERT_TRUE(tkport::GmTime(1451564130, &parts));
  struct Case {
    const char* format;
    const char* text;  // null: nothing
  };
  const Case cases[] = {
      {"%Y-%m-%dT%H:%M:%SZ", "2015-12-31T12:15:30Z"},
      {"%y %j %w %U %W %I %p %%", "15 365 4 52 52 12 PM %"},
      {"%a %A %b %B", "Thu Thursday Dec December"},
      {"no directive", "no directive"},
      {"%Y-%m-%dT%TZ", nullptr},
      {"%F", nullptr},
      {"%e", nullptr},
      {"%D", nullptr},
      {"%s", nullptr},
      {"%Ey", nullptr},
      {"trailing %", nullptr},
  };
  for (const Case& c : cases) {
    char text[64] = "unchanged";
    const size_t n = tkport::FormatTime(text, sizeof text, c.format, parts);
    if (c.text == nullptr) {
      EXPECT_EQ(n, 0u) << c.format;
      EXPECT_STREQ(text, "") << c.format;
    } else {
      EXPECT_EQ(n, std::strlen(c.text)) << c.format;
      EXPECT_STREQ(text, c.text) << c.format;
    }
  }
}

}  // namespace
