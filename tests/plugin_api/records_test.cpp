// The records' layouts are fixed by static_asserts in PluginRecords.h; these checks cover what
// the asserts cannot: that the older block really is the tail of the current one.
#include <gtest/gtest.h>

#include <cstring>

#include "FakeHost.h"

TEST(Records, LegacyBlockIsTheTailOfTheHostCallBlock) {
  HostCallBlock block;
  std::memset(&block, 0, sizeof block);
  block.table = 7;
  block.error = -108;
  block.param3 = 0x1122334455667788;
  block.criteriaCount = 3;
  LegacyCallBlock legacy;
  std::memcpy(&legacy, reinterpret_cast<const char*>(&block) + kLegacyBlockOffset, sizeof legacy);
  EXPECT_EQ(Val(legacy.table), 7);
  EXPECT_EQ(Val(legacy.error), -108);
  EXPECT_EQ(Val(legacy.param3), 0x1122334455667788);
  EXPECT_EQ(Val(legacy.criteriaCount), 3);
}

TEST(Records, FourCharCodeIsBigEndianLetters) {
  EXPECT_EQ(FourCharCode("FAST"), 0x46415354);
  EXPECT_EQ(FourCharCode(" oid"), 0x206F6964);
}

TEST(Records, UnifyVarKindMapsTheOlderTextKinds) {
  const struct { uint8_t in, out; } cases[] = {
      {0, 33}, {2, 33}, {24, 33}, {18, 34}, {21, 34}, {33, 33}, {9, 9}, {5, 5}, {34, 34}};
  for (const auto& c : cases) EXPECT_EQ(Val(UnifyVarKind(c.in)), c.out) << int(c.in);
}
