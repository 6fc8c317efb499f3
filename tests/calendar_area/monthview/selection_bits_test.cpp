// The month view's selection bit sets: bit layout, counting, first and last, and the indexes a
// set refuses.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "area/monthview/SelectionBits.h"

namespace {

// One row of the table: a fresh set of the given size, the calls made on it, and the state
// expected afterwards.
struct Case {
  const char* what;
  int32_t size;
  std::function<void(SelectionBits&)> act;
  // The first and last set bits are counted from 1, while Set and Toggle take indexes from 0, so 0
  // is free to mean that no bit is set: after Set(9) both are 10.
  int32_t count, first, last;
  // Bit 0 is the highest bit of the first byte: index 9 falls in byte 9 / 8 = 1 under the mask
  // 0x80 >> 1 = 0x40. Ten bits take two bytes.
  std::vector<uint8_t> bytes;
};

TEST(SelectionBits, Table) {
  const Case cases[] = {
      {"new set", 10, [](SelectionBits&) {}, 0, 0, 0, {0, 0}},
      {"bit 9 is 0x40 of the second byte", 10, [](SelectionBits& s) { s.Set(9); }, 1, 10, 10, {0, 0x40}},
      {"bit 0 alone", 10, [](SelectionBits& s) { s.Set(0); }, 1, 1, 1, {0x80, 0}},
      {"a bit set twice counts once", 10, [](SelectionBits& s) { s.Set(3); s.Set(3); }, 1, 4, 4, {0x10, 0}},
      {"first and last", 20, [](SelectionBits& s) { s.Set(17); s.Set(2); s.Set(8); }, 3, 3, 18, {0x20, 0x80, 0x40}},
      {"toggle sets, then clears", 10, [](SelectionBits& s) { s.Toggle(1); s.Toggle(2); s.Toggle(1); }, 1, 3, 3, {0x20, 0}},
      {"clear all", 10, [](SelectionBits& s) { s.Set(0); s.Set(9); s.ClearAll(); }, 0, 0, 0, {0, 0}},
      {"clear all of an empty set", 0, [](SelectionBits& s) { s.ClearAll(); }, 0, 0, 0, {}},
      {"negative size makes an empty set", -4, [](SelectionBits& s) { s.Set(0); }, 0, 0, 0, {}},
      {"refused indexes", 10,
       [](SelectionBits& s) {
         // Index 10 is just past the size yet still has a spare bit in the second byte, so a check
         // against the bytes alone would let it in; 16 is the first index beyond the bytes.
         for (int32_t i : {-1, -8, 10, 16, 2147483647, -2147483647 - 1}) {
           s.Set(i);
           s.Toggle(i);
         }
       },
       0, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectionBits bits(c.size);
    c.act(bits);
    EXPECT_EQ(bits.Count(), c.count);
    EXPECT_EQ(bits.FirstSet(), c.first);
    EXPECT_EQ(bits.LastSet(), c.last);
    // Must stop the test on a mismatch, since the next check reads ByteCount() bytes from the
    // set's storage.
    ASSERT_EQ(static_cast<size_t>(bits.ByteCount()), c.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(bits.Bytes(), bits.Bytes() + bits.ByteCount()), c.bytes);
  }
}

TEST(SelectionBits, TestAnswersOnlyForSetBitsInRange) {
  SelectionBits bits(10);
  EXPECT_FALSE(bits.Test(0));
  bits.Set(9);
  EXPECT_TRUE(bits.Test(9));
  // Bit 8 is in range but clear, beside the set bit 9; the others are out of range and answer
  // false.
  for (int32_t i : {-1, 8, 10, 80}) EXPECT_FALSE(bits.Test(i)) << i;
}

}  // namespace
