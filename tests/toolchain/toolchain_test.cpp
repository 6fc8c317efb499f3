// Facts of the build that every record crossing to the host relies on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

#pragma pack(push, 2)
struct PackedProbe {
  uint8_t byte;
  uint64_t wide;
};
#pragma pack(pop)

TEST(Toolchain, WidthsTheHostRecordsAssume) {
  EXPECT_EQ(sizeof(char16_t), 2u);
  EXPECT_EQ(sizeof(void*), 8u);
  EXPECT_EQ(sizeof(double), 8u);
  EXPECT_EQ(offsetof(PackedProbe, wide), 2u);
  EXPECT_EQ(sizeof(PackedProbe), 10u);
}

}  // namespace
