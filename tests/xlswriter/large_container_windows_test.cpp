// A compound document of more than 2 GiB, written under Wine, where the run-time's long has 32
// bits: bytes rewritten past 2 GiB land where they belong, and the header, written last at the
// start of the file, is written when the file has grown past 2 GiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compound_document.h"

namespace {

using xlswriter::CompoundDocument;

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kStreamBytes = 2048 * kMiB + 3 * kMiB;  // past 2 GiB in the stream and the file
constexpr uint64_t kRewrittenAt = 2048 * kMiB + 1000;      // a stream position past 2 GiB

std::vector<uint8_t> BytesAt(std::FILE* file, uint64_t offset, size_t count) {
  std::vector<uint8_t> bytes(count);
  if (_fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, count, file) != count) {
    bytes.clear();
  }
  return bytes;
}

TEST(LargeContainer, AFileOfMoreThan2GiBIsWrittenWhole) {
  const std::filesystem::path folder(TK_BINARY_DIR "/test-output/xlswriter_large");
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "large.xls";
  std::FILE* file = _wfopen(path.c_str(), L"wb+");
  ASSERT_NE(file, nullptr);
  {
    CompoundDocument document(file);
    ASSERT_TRUE(document.BeginStream(u"Workbook"));
    const std::vector<uint8_t> chunk(kMiB, 0x5A);
    bool appended = true;
    for (uint64_t written = 0; appended && written < kStreamBytes; written += kMiB)
      appended = document.Append(chunk.data(), chunk.size());
    EXPECT_TRUE(appended);
    const uint8_t marker[] = {'m', 'a', 'r', 'k'};
    EXPECT_TRUE(document.Overwrite(static_cast<size_t>(kRewrittenAt), marker, sizeof marker));
    EXPECT_TRUE(document.EndStream());
    EXPECT_TRUE(document.Finish());
  }
  std::fflush(file);
  // The stream starts at sector 0, right after the 512-byte header.
  EXPECT_EQ(BytesAt(file, CompoundDocument::kSectorSize + kRewrittenAt - 1, 6),
            (std::vector<uint8_t>{0x5A, 'm', 'a', 'r', 'k', 0x5A}));
  EXPECT_EQ(BytesAt(file, 0, 8), (std::vector<uint8_t>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}));
  std::fclose(file);
  std::filesystem::remove_all(folder);
}

}  // namespace
