// A compound document of 2 GiB, the most a file of 512-byte sectors may hold, written under Wine,
// where the run-time's long has 32 bits: the header, written last at the start of the file, is
// written when the file has reached 2 GiB, one byte past the largest long.
#include <gtest/gtest.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "compound_document.h"

namespace {

using xlswriter::CompoundDocument;

// One stream of this size makes a file of exactly 2 GiB (container_test.cpp says why).
constexpr uint64_t kLargestStream = uint64_t{4161276} * CompoundDocument::kSectorSize;

std::vector<uint8_t> BytesAt(std::FILE* file, uint64_t offset, size_t count) {
  std::vector<uint8_t> bytes(count);
  if (_fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, count, file) != count) {
    bytes.clear();
  }
  return bytes;
}

TEST(LargeContainer, AFileOf2GiBIsWrittenWhole) {
  const std::filesystem::path folder(TK_BINARY_DIR "/test-output/xlswriter_large");
  std::filesystem::create_directories(folder);
  // The file takes 2 GiB of the build machine's disk; with less room the check cannot be made.
  std::error_code error;
  const std::filesystem::space_info room = std::filesystem::space(folder, error);
  if (error || room.available < (uint64_t{5} << 29)) GTEST_SKIP() << "needs 2.5 GiB of free disk";
  const std::filesystem::path path = folder / "large.xls";
  std::FILE* file = _wfopen(path.c_str(), L"wb+");
  ASSERT_NE(file, nullptr);
  const uint8_t marker[] = {'m', 'a', 'r', 'k'};
  {
    CompoundDocument document(file);
    ASSERT_TRUE(document.BeginStream(u"Workbook"));
    const std::vector<uint8_t> chunk(1 << 20, 0x5A);
    bool appended = true;
    for (uint64_t left = kLargestStream; appended && left > 0; left -= std::min<uint64_t>(left, chunk.size()))
      appended = document.Append(chunk.data(), static_cast<size_t>(std::min<uint64_t>(left, chunk.size())));
    EXPECT_TRUE(appended);
    EXPECT_TRUE(document.Overwrite(static_cast<size_t>(kLargestStream - sizeof marker), marker, sizeof marker));
    EXPECT_TRUE(document.EndStream());
    EXPECT_TRUE(document.Finish());
  }
  std::fflush(file);
  EXPECT_EQ(_filelengthi64(_fileno(file)), int64_t{1} << 31);
  // The stream starts at sector 0, right after the 512-byte header.
  EXPECT_EQ(BytesAt(file, CompoundDocument::kSectorSize + kLargestStream - 5, 5),
            (std::vector<uint8_t>{0x5A, 'm', 'a', 'r', 'k'}));
  EXPECT_EQ(BytesAt(file, 0, 8), (std::vector<uint8_t>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}));
  std::fclose(file);
  std::filesystem::remove_all(folder);
}

}  // namespace
