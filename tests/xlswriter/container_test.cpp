// Our writer of the compound document, read back by olefile with every defect refused: streams in
// the mini stream and in sectors of their own on either side of the 4096-byte cut-off, a
// directory over several sectors, a FAT beyond the header's 109 entries (the DIFAT), rewrites of
// bytes already written, and a file that refuses to be written.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "compound_document.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using xlstest::Run;
using xlstest::ScratchDir;
using xlswriter::CompoundDocument;

struct Rewrite {
  size_t appendedBefore;  // the rewrite comes once this many bytes were appended
  size_t at;
  std::string bytes;
};

struct StreamCase {
  std::u16string name;
  size_t size;
  std::vector<Rewrite> rewrites;
};

// The bytes of stream `index`, different for every stream and position.
std::vector<uint8_t> Content(size_t index, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + index * 7 + (i >> 9));
  return bytes;
}

std::string Utf8(const std::u16string& name) {
  std::string out;
  for (char16_t unit : name) out += static_cast<char>(unit);  // the names here are ASCII
  return out;
}

// Writes the streams in pieces of 1000 bytes with their rewrites, then reads the file back.
json WriteAndRead(const std::string& path, const std::vector<StreamCase>& streams,
                  std::vector<std::vector<uint8_t>>& expected) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  CompoundDocument document(file);
  for (size_t s = 0; s < streams.size(); ++s) {
    std::vector<uint8_t> bytes = Content(s, streams[s].size);
    EXPECT_TRUE(document.BeginStream(streams[s].name));
    size_t done = 0;
    auto rewrite = streams[s].rewrites.begin();
    while (done < bytes.size() || rewrite != streams[s].rewrites.end()) {
      if (rewrite != streams[s].rewrites.end() && rewrite->appendedBefore <= done) {
        const auto* data = reinterpret_cast<const uint8_t*>(rewrite->bytes.data());
        EXPECT_TRUE(document.Overwrite(rewrite->at, data, rewrite->bytes.size()));
        std::copy(data, data + rewrite->bytes.size(), bytes.begin() + rewrite->at);
        ++rewrite;
        continue;
      }
      const size_t piece = std::min<size_t>(1000, bytes.size() - done);
      EXPECT_TRUE(document.Append(bytes.data() + done, piece));
      done += piece;
    }
    EXPECT_TRUE(document.EndStream());
    expected.push_back(bytes);
  }
  EXPECT_TRUE(document.Finish());
  EXPECT_EQ(std::fclose(file), 0);
  std::string out;
  EXPECT_EQ(Run(std::string("/usr/bin/python3 ") + TK_SOURCE_DIR + "/tests/xlswriter/read_ole.py " +
                    path,
                out),
            0)
      << out;
  return json::parse(out.empty() ? "{}" : out);
}

TEST(Container, StreamsReadBackWhole) {
  const struct {
    const char* label;
    std::vector<StreamCase> streams;
  } cases[] = {
      {"small streams in the mini stream", {{u"A", 10, {}}, {u"Empty", 0, {}}, {u"C", 4095, {}}}},
      {"at the cut-off and past it", {{u"Workbook", 4096, {}}, {u"x", 4097, {}}, {u"y", 63, {}}}},
      {"a directory over three sectors",
       {{u"one", 100, {}}, {u"two", 5000, {}}, {u"three", 64, {}}, {u"four", 65, {}},
        {u"five", 0, {}}, {u"\u0005SummaryInformation", 72, {}}, {u"seven", 20000, {}},
        {u"eight", 1, {}}, {u"a name of thirty-one characters", 513, {}}}},
      {"rewrites before and after the cut-off",
       {{u"Workbook", 10000, {{100, 10, "early"}, {9000, 20, "late"}, {10000, 9995, "end!!"}}},
        {u"small", 3000, {{3000, 0, "first"}}}}},
      {"a FAT beyond the header: two DIFAT sectors", {{u"Workbook", 16 << 20, {{1000, 7, "x"}}},
                                                     {u"tail", 100, {}}}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    std::vector<std::vector<uint8_t>> expected;
    const json book = WriteAndRead(dir.File("doc.ole"), c.streams, expected);
    ASSERT_TRUE(book.contains("streams")) << c.label;
    ASSERT_EQ(book["streams"].size(), c.streams.size()) << c.label;
    for (size_t s = 0; s < c.streams.size(); ++s) {
      const std::string name = Utf8(c.streams[s].name);
      const json* found = nullptr;
      for (const json& stream : book["streams"]) {
        if (stream["name"] == name) found = &stream;
      }
      ASSERT_NE(found, nullptr) << c.label << ": " << name;
      EXPECT_EQ((*found)["size"], c.streams[s].size) << c.label << ": " << name;
      EXPECT_EQ((*found)["read"], c.streams[s].size) << c.label << ": " << name;
      const uLong crc = crc32(0L, expected[s].data(), static_cast<uInt>(expected[s].size()));
      EXPECT_EQ((*found)["crc"], crc) << c.label << ": " << name;
    }
  }
}

TEST(Container, NamesOfOneTo31Units) {
  ScratchDir dir;
  std::FILE* file = std::fopen(dir.File("doc.ole").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  CompoundDocument document(file);
  EXPECT_FALSE(document.BeginStream(u""));
  EXPECT_FALSE(document.BeginStream(std::u16string(32, u'n')));
  EXPECT_TRUE(document.BeginStream(std::u16string(31, u'n')));
  EXPECT_FALSE(document.BeginStream(u"second"));  // one stream at a time
  EXPECT_FALSE(document.Finish());                // nor with a stream open
  EXPECT_TRUE(document.EndStream());
  EXPECT_TRUE(document.Finish());
  std::fclose(file);
}

// Only bytes appended before can be rewritten.
TEST(Container, RewritesStayInsideTheStream) {
  ScratchDir dir;
  std::FILE* file = std::fopen(dir.File("doc.ole").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  CompoundDocument document(file);
  const uint8_t bytes[8] = {};
  ASSERT_TRUE(document.BeginStream(u"s"));
  ASSERT_TRUE(document.Append(bytes, 8));
  EXPECT_TRUE(document.Overwrite(0, bytes, 8));
  EXPECT_FALSE(document.Overwrite(1, bytes, 8));
  EXPECT_FALSE(document.Overwrite(9, bytes, 0));
  EXPECT_FALSE(document.Overwrite(SIZE_MAX, bytes, 2));
  std::fclose(file);
}

// A file that takes nothing: every call after the first refusal answers false.
TEST(Container, RefusedBytesFailTheDocument) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(full, nullptr, _IONBF, 0);
  CompoundDocument document(full);
  const std::vector<uint8_t> bytes(5000, 1);
  EXPECT_FALSE(document.BeginStream(u"Workbook"));
  EXPECT_FALSE(document.Append(bytes.data(), bytes.size()));
  EXPECT_FALSE(document.EndStream());
  EXPECT_FALSE(document.Finish());
  std::fclose(full);
}

// A file of 512-byte sectors holds at most 2 GiB. One stream of 4161276 sectors makes a file of
// exactly 2 GiB (the header, the stream, one directory sector, 32768 FAT sectors and 258 DIFAT
// sectors); one byte more needs one more sector, and the file is refused.
TEST(Container, TheFileStopsAt2GiB) {
  constexpr uint64_t kLargestStream = uint64_t{4161276} * CompoundDocument::kSectorSize;
  const std::vector<uint8_t> chunk(1 << 20, 0x5A);
  for (const uint64_t size : {kLargestStream, kLargestStream + 1}) {
    SCOPED_TRACE(size);
    std::FILE* sink = std::fopen("/dev/null", "wb");  // takes everything at once
    ASSERT_NE(sink, nullptr);
    CompoundDocument document(sink);
    ASSERT_TRUE(document.BeginStream(u"Workbook"));
    bool appended = true;
    for (uint64_t left = size; appended && left > 0; left -= std::min<uint64_t>(left, chunk.size()))
      appended = document.Append(chunk.data(), static_cast<size_t>(std::min<uint64_t>(left, chunk.size())));
    EXPECT_TRUE(appended);
    EXPECT_TRUE(document.EndStream());
    EXPECT_EQ(document.Finish(), size == kLargestStream);
    std::fclose(sink);
  }
  // A stream that alone would take the file past 2 GiB is refused where it does.
  std::FILE* sink = std::fopen("/dev/null", "wb");
  ASSERT_NE(sink, nullptr);
  CompoundDocument document(sink);
  ASSERT_TRUE(document.BeginStream(u"Workbook"));
  uint64_t appended = 0;
  while (appended < 3 * CompoundDocument::kLargestFile && document.Append(chunk.data(), chunk.size()))
    appended += chunk.size();
  EXPECT_EQ(appended, CompoundDocument::kLargestFile - chunk.size());  // the header took 512 bytes
  EXPECT_FALSE(document.EndStream());
  EXPECT_FALSE(document.Finish());
  std::fclose(sink);
}

}  // namespace
