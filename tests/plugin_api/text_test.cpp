// The layer's local text and memory functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FakeHost.h"

namespace {

TEST(Text, Lengths) {
  EXPECT_EQ(PA_GetUnicharsLength(nullptr), 0);
  EXPECT_EQ(PA_GetUnicharsLength(u""), 0);
  EXPECT_EQ(PA_GetUnicharsLength(u"h\u00e9llo"), 5);
  char16_t text[] = u"ab";
  PA_Unistring s{2, text, 0, 0};
  EXPECT_EQ(PA_GetUnistring(&s), text);
  EXPECT_EQ(PA_GetUnistringLength(&s), 2);
}

TEST(Text, CopyUnicharsIsBoundedAndTerminated) {
  const std::u16string longText(300, u'x');
  const struct {
    const char16_t* source;
    int32_t byteSize;
    size_t units;
  } cases[] = {
      {longText.c_str(), 512, 255}, {u"hello", 512, 5}, {u"hello", 8, 3},
      {u"hello", 2, 0},             {nullptr, 512, 0},  {u"hello", 12, 5},
  };
  for (const auto& c : cases) {
    char16_t buffer[300];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    PA_CopyUnichars(c.source, buffer, c.byteSize);
    EXPECT_EQ(PA_GetUnicharsLength(buffer), static_cast<int32_t>(c.units)) << c.byteSize;
    if (c.source) {
      EXPECT_EQ(Val(std::memcmp(buffer, c.source, c.units * 2)), 0);
    }
    EXPECT_EQ(Val(buffer[c.units + 1]), u'#');  // nothing after the terminator
  }
  char16_t tiny[2] = {u'#', u'#'};
  PA_CopyUnichars(u"abc", tiny, 1);  // no room even for a terminator: nothing written
  EXPECT_EQ(tiny[0], u'#');
  PA_CopyUnichars(u"abc", nullptr, 512);
}

// A bound that falls between the two halves of a surrogate pair ends the copy before the pair;
// a pair that fits, and a high surrogate standing alone in the source, are copied as they are.
TEST(Text, CopyUnicharsNeverSplitsASurrogatePair) {
  const std::u16string pair = u"\U0001F600";
  const std::u16string x253(253, u'x'), x254(254, u'x');
  const std::u16string lone = x254 + u"\xD83D" + u"a";
  const struct {
    std::u16string source;
    int32_t byteSize;
    std::u16string expected;
  } cases[] = {
      {x254 + pair, 512, x254},                 // the pair would straddle the 255-unit bound
      {x253 + pair + u"y", 512, x253 + pair},   // the pair fits whole
      {pair, 4, u""},                           // room for one unit only
      {pair, 6, pair},
      {u"a" + pair, 6, u"a"},
      {lone, 512, x254 + u"\xD83D"},            // no pair to keep together
  };
  for (const auto& c : cases) {
    char16_t buffer[300];
    PA_CopyUnichars(c.source.c_str(), buffer, c.byteSize);
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.byteSize << " " << c.source.size();
  }
}

TEST(Text, MoveBlockHandlesOverlapBothWays) {
  char up[] = "abcdefgh";
  PA_MoveBlock(up, up + 2, 5);  // destination above the source
  EXPECT_STREQ(up, "ababcdeh");
  char down[] = "abcdefgh";
  PA_MoveBlock(down + 2, down, 5);  // destination below the source
  EXPECT_STREQ(down, "cdefgfgh");
  PA_MoveBlock(nullptr, down, 3);
  PA_MoveBlock(down, nullptr, 3);
  PA_MoveBlock(down, down + 1, 0);
  EXPECT_STREQ(down, "cdefgfgh");
}

}  // namespace
