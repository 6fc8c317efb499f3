// Damaged gzip files end the input early: the reader gets what zlib could decompress and then
// the end of the stream, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gzstream_test_support.h"

namespace {

// Reads path to its end through igzstream with getline, as the parser does; damaged tells
// whether the buffer found the compressed data damaged.
std::string ReadLines(const std::string& path, bool* endedAtEof, bool* damaged = nullptr) {
  igzstream stream;
  stream.open(gztest::OpenReadOnly(path));
  std::string all;
  for (std::string line; std::getline(stream, line);) {
    all += line;
    if (!stream.eof()) all += '\n';  // getline met a newline, not the end
  }
  *endedAtEof = stream.eof();
  if (damaged != nullptr) *damaged = stream.rdbuf()->damaged();
  return all;
}

std::string SampleText() {
  std::string text;
  // The year digits start again every 30 lines, from 70 to 99, but the number at the end makes
  // each line differ, so a lost or repeated line shows up in the comparison.
  for (int i = 0; i < 400; ++i)
    text += "DTSTART:19" + std::to_string(70 + i % 30) + "1025T030000 line " + std::to_string(i) + "\n";
  return text;
}

// An empty part counts as a prefix, so a file that yields nothing passes too.
bool IsPrefix(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

TEST(GzStreamDamaged, TruncatedFilesGiveAPrefix) {
  const std::string text = SampleText();
  const std::string gz = gztest::Gzip(text);
  struct Cut {
    const char* where;
    size_t keep;
  };
  // The gzip header here takes 10 bytes and the trailer 8, checksum first, then length. Keeping 5
  // bytes leaves the magic without a whole header; handing those on as plain data would fail the
  // prefix check, as the text starts with 'D'.
  const Cut cuts[] = {
      {"inside the header", 5},
      {"after the header", 10},
      {"a few bytes of data", 40},
      {"half the data", gz.size() / 2},
      {"before the trailer", gz.size() - 8},
      {"inside the trailer", gz.size() - 4},
      {"one byte short", gz.size() - 1},
  };
  gztest::TempFolder folder;
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    bool eof = false;
    // Starts as true so that the check below fails unless ReadLines really stores the answer.
    bool damaged = true;
    std::string got = ReadLines(folder.Write("cut.gz", gz.substr(0, cut.keep)), &eof, &damaged);
    EXPECT_TRUE(eof);
    EXPECT_FALSE(damaged) << "a file cut short is right as far as it goes";
    EXPECT_TRUE(IsPrefix(got, text)) << got.size() << " bytes";
    EXPECT_LT(got.size(), text.size() + 1);
  }
}

TEST(GzStreamDamaged, CorruptedBytesEndTheInput) {
  const std::string text = SampleText();
  const std::string gz = gztest::Gzip(text);
  struct Damage {
    const char* where;
    size_t offset;
    bool dataIntact;  // the damage lies after all the data
  };
  // Each byte is XORed with 0x5A, which always changes it. The flags byte goes from 0 to 0x5A,
  // whose bit 6 is reserved in gzip, so zlib refuses the header.
  const Damage damages[] = {
      {"compression method", 2, false},
      {"reserved flag bits", 3, false},
      {"start of the deflate data", 10, false},
      {"middle of the deflate data", gz.size() / 2, false},
      {"checksum", gz.size() - 7, true},
      {"length", gz.size() - 2, true},
  };
  gztest::TempFolder folder;
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.where);
    std::string bad = gz;
    bad[damage.offset] = static_cast<char>(bad[damage.offset] ^ 0x5A);
    bool eof = false;
    bool damaged = false;
    std::string got = ReadLines(folder.Write("bad.gz", bad), &eof, &damaged);
    EXPECT_TRUE(eof);
    EXPECT_TRUE(damaged);
    // Damage inside the deflate data can decompress to wrong bytes before zlib notices, so the
    // text is compared only when the data itself is whole.
    if (damage.dataIntact) {
      EXPECT_TRUE(IsPrefix(got, text));
    }
  }
}

TEST(GzStreamDamaged, TrailingGarbageAfterAMemberIsIgnored) {
  const std::string text = SampleText();
  gztest::TempFolder folder;
  bool eof = false;
  std::string got = ReadLines(folder.Write("tail.gz", gztest::Gzip(text) + "garbage\n"), &eof);
  EXPECT_TRUE(eof);
  EXPECT_EQ(got, text);
}

TEST(GzStreamDamaged, RandomDamageNeverCrashesOrHangs) {
  const std::string gz = gztest::Gzip(SampleText());
  std::mt19937 random(20261214);
  gztest::TempFolder folder;
  for (int round = 0; round < 300; ++round) {
    std::string bad = gz;
    int flips = 1 + static_cast<int>(random() % 4);
    // A drawn byte may equal the old one, and a hit on the magic can turn the file into plain
    // data, so neither the text nor the damage flag is checked.
    for (int i = 0; i < flips; ++i) bad[random() % bad.size()] = static_cast<char>(random());
    // Every third round also cuts the file, to anything from 0 bytes to one less than its full
    // size.
    if (round % 3 == 0) bad.resize(random() % bad.size());
    bool eof = false;
    std::string got = ReadLines(folder.Write("random.gz", bad), &eof);
    EXPECT_TRUE(eof) << "round " << round;
  }
}

}  // namespace
