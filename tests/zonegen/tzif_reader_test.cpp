// The TZif reader on damaged input: never a crash, always a reason.
#include "tzif_reader.h"

#include <gtest/gtest.h>

#include "zone_catalog.h"

namespace zonegen {
namespace {

// A small valid version-2 file: two types, one transition, a footer.
std::string SmallTzif() {
  auto be32 = [](std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto header = [&](std::string& s, uint32_t timecnt) {
    s += "TZif2";
    s += std::string(15, '\0');
    be32(s, 0);        // isutcnt
    be32(s, 0);        // isstdcnt
    be32(s, 0);        // leapcnt
    be32(s, timecnt);  // timecnt
    be32(s, 2);        // typecnt
    be32(s, 8);        // charcnt
  };
  auto types = [&](std::string& s) {
    be32(s, 561);   // LMT +00:09:21
    s += '\0';
    s += '\0';
    be32(s, 3600);  // CET
    s += '\0';
    s += '\4';
    s += std::string("LMT\0CET\0", 8);
  };
  std::string s;
  header(s, 1);
  be32(s, 0x80000000u);  // the 32-bit block, which the reader skips
  s += '\1';
  types(s);
  header(s, 1);
  be32(s, 0xFFFFFFFF);
  be32(s, static_cast<uint32_t>(-2486592561LL));  // 64-bit time, two halves
  s += '\1';
  types(s);
  s += "\nCET-1\n";
  return s;
}

TEST(TzifReader, ReadsAWellFormedFile) {
  TzifData data;
  std::string error;
  ASSERT_TRUE(ParseTzif(SmallTzif(), data, error)) << error;
  EXPECT_EQ(2, data.version);
  ASSERT_EQ(1u, data.transitionTimes.size());
  EXPECT_EQ(-2486592561LL, data.transitionTimes[0]);
  ASSERT_EQ(2u, data.types.size());
  EXPECT_EQ("LMT", data.types[0].abbreviation);
  EXPECT_EQ(561, data.types[0].utcOffset);
  EXPECT_EQ("CET", data.types[1].abbreviation);
  EXPECT_EQ(3600, data.types[1].utcOffset);
  EXPECT_EQ("CET-1", data.footer);
}

TEST(TzifReader, EveryTruncationIsRefused) {
  const std::string whole = SmallTzif();
  for (size_t n = 0; n < whole.size(); ++n) {
    TzifData data;
    std::string error;
    EXPECT_FALSE(ParseTzif(whole.substr(0, n), data, error)) << n << " bytes";
    EXPECT_FALSE(error.empty()) << n << " bytes";
  }
}

TEST(TzifReader, DamagedBytesNeverCrash) {
  // Every byte of a real zone file set to a few values: the reader answers
  // either way, without reading out of bounds (checked under ASan).
  std::string real;
  if (!ReadWholeFile("/usr/share/zoneinfo/Europe/Paris", real)) real = SmallTzif();
  for (size_t i = 0; i < real.size(); ++i) {
    for (unsigned char v : {0x00, 0x7F, 0xFF}) {
      std::string damaged = real;
      damaged[i] = static_cast<char>(v);
      TzifData data;
      std::string error;
      if (!ParseTzif(damaged, data, error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

TEST(TzifReader, RefusesVersionOneAndOtherFiles) {
  std::string v1 = SmallTzif();
  v1[4] = '\0';
  const std::string cases[] = {v1, "", "TZif", "# not a zone\n", std::string(100, '\0')};
  for (const std::string& c : cases) {
    TzifData data;
    std::string error;
    EXPECT_FALSE(ParseTzif(c, data, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace zonegen
