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
