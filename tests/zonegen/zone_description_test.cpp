// Zone descriptions from hand-made zone data that zic would not write:
// far-off times, offsets too large to write, no transitions with a rule.
#include "zone_description.h"

#include <gtest/gtest.h>

#include <climits>

namespace zonegen {
namespace {

TzifData TwoTypes(std::vector<int64_t> times, const std::string& footer) {
  TzifData d;
  d.version = 2;
  d.types = {LocalTimeType{561, false, "LMT"}, LocalTimeType{3600, false, "CET"}};
  for (size_t i = 0; i < times.size(); ++i) d.transitionTypes.push_back(static_cast<uint8_t>(1 - i % 2));
  d.transitionTimes = std::move(times);
  d.footer = footer;
  return d;
}

TEST(ZoneDescription, FarOffTimesNeitherOverflowNorRunAway) {
  struct Case {
    std::vector<int64_t> times;
    size_t observances;  // with the first one at 1601
  };
  const Case cases[] = {
      {{INT64_MIN}, 1},                                // before the first onset: it fixes the initial offset
      {{-(int64_t{1} << 59), 0}, 2},                   // the usual mark of the beginning of time, then LMT again
      {{INT64_MAX}, 1},                                // after the last year written
      {{0, int64_t{1} << 62}, 2},                      // one change in 1970, the other far off
      {{INT64_MIN, 0, INT64_MAX - 1, INT64_MAX}, 2},   // strictly ascending extremes
  };
  for (const Case& c : cases) {
    ZoneDescription zone;
    std::string error;
    ASSERT_TRUE(DescribeZone("Test/Far", TwoTypes(c.times, "CET-1CEST,M3.5.0,M10.5.0/3"), zone, error)) << error;
    size_t dated = 0;
    for (const Observance& o : zone.observances) {
      EXPECT_GE(o.start.year, kFirstOnsetYear);
      EXPECT_LE(o.start.year, kLastWrittenYear);
      dated += o.rrule.empty();
    }
    EXPECT_EQ(c.observances, dated) << c.times.size() << " transitions";
  }
}

TEST(ZoneDescription, RefusesOffsetsWiderThanTwoDigitsOfHours) {
  TzifData d = TwoTypes({0}, "");
  d.types[1].utcOffset = 100 * 3600;
  ZoneDescription zone;
  std::string error;
  EXPECT_FALSE(DescribeZone("Test/Wide", d, zone, error));
  EXPECT_FALSE(error.empty());
  d.types[1].utcOffset = -(99 * 3600 + 59 * 60 + 59);
  EXPECT_TRUE(DescribeZone("Test/Wide", d, zone, error)) << error;
}

TEST(ZoneDescription, RuleWithoutTransitionsGovernsFromItsFirstYear) {
  TzifData d;
  d.version = 2;
  d.types = {LocalTimeType{3600, false, "CET"}};
  d.footer = "CET-1CEST,M3.5.0,M10.5.0/3";
  ZoneDescription zone;
  std::string error;
  ASSERT_TRUE(DescribeZone("Test/RuleOnly", d, zone, error)) << error;
  ASSERT_EQ(3u, zone.observances.size());
  EXPECT_EQ(3600, zone.observances[0].offsetTo);
  EXPECT_EQ(kFirstRuleYear, zone.observances[1].start.year);
  EXPECT_EQ("FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", zone.observances[1].rrule);
  EXPECT_EQ("FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", zone.observances[2].rrule);
}

TEST(ZoneDescription, RefusesABadFooter) {
  ZoneDescription zone;
  std::string error;
  EXPECT_FALSE(DescribeZone("Test/Bad", TwoTypes({0}, "CET-1CEST,M3.5.0"), zone, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zonegen
