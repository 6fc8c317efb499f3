// The buffer discipline: refills of at most 299 bytes, put-back of the last 4 bytes across a
// refill, every byte value delivered intact, and plain data passed through unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gzstream_test_support.h"

namespace {

using Traits = std::char_traits<char>;
constexpr long kChunk = gzstreambuf::kRefillSize;

// Full refills of 299 bytes, then the rest.
std::vector<long> ExpectedRefills(long length) {
  std::vector<long> sizes(static_cast<size_t>(length / kChunk), kChunk);
  if (length % kChunk != 0) sizes.push_back(length % kChunk);
  return sizes;
}

struct Source {
  const char* name;
  bool compressed;
};
constexpr Source kSources[] = {{"gzip", true}, {"plain", false}};

class GzStreamBuffer : public ::testing::Test {
 protected:
  // Opens buf on a file holding text, compressed or as it is.
  void Open(gzstreambuf& buf, const std::string& text, bool compressed) {
    std::string path = mFolder.Write("data", compressed ? gztest::Gzip(text) : text);
    int fd = gztest::OpenReadOnly(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(buf.open(fd), &buf);
  }
  gztest::TempFolder mFolder;
};

TEST_F(GzStreamBuffer, RefillSizesAroundTheBufferSize) {
  const long lengths[] = {0, 1, 298, 299, 300, 597, 598, 599, 600, 897, 5000};
  for (const Source& source : kSources) {
    for (long length : lengths) {
      SCOPED_TRACE(std::string(source.name) + " length " + std::to_string(length));
      std::string text = gztest::TestText(static_cast<size_t>(length));
      gzstreambuf buf;
      Open(buf, text, source.compressed);
      std::vector<long> refills;
      EXPECT_EQ(gztest::ReadAll(buf, &refills), text);
      EXPECT_EQ(refills, ExpectedRefills(length));
      // The end stays the end.
      EXPECT_EQ(buf.sgetc(), Traits::eof());
    }
  }
}

TEST_F(GzStreamBuffer, LastFourBytesCanBePutBackAfterEachRefill) {
  for (const Source& source : kSources) {
    SCOPED_TRACE(source.name);
    std::string text = gztest::TestText(4 * kChunk + 17);
    gzstreambuf buf;
    Open(buf, text, source.compressed);
    // Nothing has been read before the first refill.
    ASSERT_NE(buf.sgetc(), Traits::eof());
    EXPECT_EQ(buf.sungetc(), Traits::eof());

    size_t read = 0;
    while (read < text.size()) {
      if (read > 0 && read % kChunk == 0) {
        ASSERT_NE(buf.sgetc(), Traits::eof());  // refill
        SCOPED_TRACE("refill after byte " + std::to_string(read));
        for (size_t back = 1; back <= 4; ++back)
          EXPECT_EQ(buf.sungetc(), Traits::to_int_type(text[read - back]));
        EXPECT_EQ(buf.sungetc(), Traits::eof()) << "a fifth byte cannot be put back";
        for (size_t again = 4; again >= 1; --again)
          EXPECT_EQ(buf.sbumpc(), Traits::to_int_type(text[read - again]));
      }
      ASSERT_EQ(buf.sbumpc(), Traits::to_int_type(text[read]));
      ++read;
    }
    EXPECT_EQ(buf.sgetc(), Traits::eof());
  }
}

TEST_F(GzStreamBuffer, PutBackKeepsFewerBytesWhenFewerWereRead) {
  // After a refill, putting back 2 bytes and reading 1 leaves 3 bytes before the position
  // when the next refill comes; the next refill keeps up to 4 of them.
  std::string text = gztest::TestText(3 * kChunk);
  gzstreambuf buf;
  Open(buf, text, true);
  for (long i = 0; i < kChunk; ++i) buf.sbumpc();
  ASSERT_NE(buf.sgetc(), Traits::eof());
  EXPECT_EQ(buf.sungetc(), Traits::to_int_type(text[kChunk - 1]));
  EXPECT_EQ(buf.sungetc(), Traits::to_int_type(text[kChunk - 2]));
  // Read on to the end of this chunk; the put-back zone then starts at byte 4 - 2.
  for (long i = kChunk - 2; i < 2 * kChunk; ++i) ASSERT_EQ(buf.sbumpc(), Traits::to_int_type(text[i]));
  ASSERT_NE(buf.sgetc(), Traits::eof());
  for (long back = 1; back <= 4; ++back)
    EXPECT_EQ(buf.sungetc(), Traits::to_int_type(text[2 * kChunk - back]));
  EXPECT_EQ(buf.sungetc(), Traits::eof());
}

TEST_F(GzStreamBuffer, PlainDataPassesThroughUnchanged) {
  const std::string texts[] = {
      std::string("A"),
      std::string("\x1f"),          // the first byte of the gzip magic alone
      std::string("\x1f\x8a rest"),  // almost the gzip magic
      std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"),
      std::string("\0\0\xff\xfe\0x", 6),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    gzstreambuf buf;
    Open(buf, text, false);
    EXPECT_EQ(gztest::ReadAll(buf), text);
  }
}

TEST_F(GzStreamBuffer, IstreamSeesEveryByteValue) {
  // 0xFF through istream::get must arrive as a byte, not as the end of the stream.
  std::string text = gztest::TestText(2 * kChunk + 5);
  std::string path = mFolder.Write("data.gz", gztest::Gzip(text));
  igzstream stream;
  stream.open(gztest::OpenReadOnly(path));
  ASSERT_TRUE(stream.good());
  std::string got;
  for (int c = stream.get(); c != Traits::eof(); c = stream.get()) got.push_back(static_cast<char>(c));
  EXPECT_EQ(got, text);
  EXPECT_TRUE(stream.eof());
}

TEST_F(GzStreamBuffer, LinesSplitAcrossRefillsReadWhole) {
  // Lines of lengths around the refill size, read with getline as the parser does.
  std::string text;
  std::vector<std::string> lines;
  for (long length : {1L, 297L, 298L, 299L, 300L, 598L, 0L, 1000L}) {
    lines.push_back(std::string(static_cast<size_t>(length), static_cast<char>('a' + length % 26)));
    text += lines.back() + "\r\n";
  }
  std::string path = mFolder.Write("lines.gz", gztest::Gzip(text));
  igzstream stream;
  stream.open(gztest::OpenReadOnly(path));
  std::vector<std::string> got;
  for (std::string line; std::getline(stream, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    got.push_back(line);
  }
  EXPECT_EQ(got, lines);
}

TEST(GzStreamBufferOutput, WritingIsRefused) {
  gztest::TempFolder folder;
  std::string path = folder.Write("data.gz", gztest::Gzip("abc"));
  igzstream stream;
  stream.open(gztest::OpenReadOnly(path));
  std::ostream out(stream.rdbuf());
  out << std::string(400, 'x') << std::flush;  // fills the put area, then overflow refuses
  EXPECT_TRUE(out.bad());
  std::string got;
  EXPECT_TRUE(std::getline(stream, got));
  EXPECT_EQ(got, "abc");
}

}  // namespace
