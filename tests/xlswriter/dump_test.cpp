// Saving: the status answers, and a failed save never touches the file already there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"
#include "xlswriter/xlslib.h"

using namespace xlswriter;
using xlstest::FileBytes;
using xlstest::FileExists;
using xlstest::ScratchDir;

namespace {

size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

TEST(Dump, WorkbookWithoutSheetsCreatesNothing) {
  ScratchDir dir;
  workbook wb;
  EXPECT_EQ(wb.Dump(dir.File("a.xls")), NO_SHEETS);
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

TEST(Dump, FileThatCannotBeCreatedAnswersMinusOne) {
  ScratchDir dir;
  workbook wb;
  wb.sheet("S");
  EXPECT_EQ(wb.Dump(dir.File("missing/a.xls")), FILE_ERROR);
  EXPECT_EQ(wb.Dump(dir.Path()), FILE_ERROR);  // a folder
  EXPECT_EQ(wb.Dump(std::string()), FILE_ERROR);
  EXPECT_EQ(wb.Dump(std::u16string(u"\xD800.xls")), FILE_ERROR);  // no file name form
}

TEST(Dump, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  const std::string path = dir.File("book.xls");
  {
    workbook wb;
    wb.sheet("S")->label(0, 0, "first");
    ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  }
  const std::string first = FileBytes(path);
  workbook wb;
  wb.sheet("S")->label(0, 0, "second, longer");
  ASSERT_EQ(wb.Dump(std::u16string(u"") + std::u16string(path.begin(), path.end())), NO_ERRORS);
  EXPECT_NE(FileBytes(path), first);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
  // Saving again keeps the workbook usable.
  wb.sheet("T");
  EXPECT_EQ(wb.Dump(path), NO_ERRORS);
}

TEST(Dump, TooManyFormatsFailsAndKeepsTheExistingFile) {
  ScratchDir dir;
  const std::string path = dir.File("book.xls");
  workbook wb;
  worksheet* s = wb.sheet("S");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const std::string before = FileBytes(path);
  // Every cell gets its own format with a different font height: 4,100 distinct formats.
  for (uint32_t i = 0; i < 4100; ++i) {
    s->number(i, 0, 1)->fontheight(static_cast<uint16_t>(100 + i));
  }
  EXPECT_EQ(wb.Dump(path), -(STEP_TOO_MANY_FORMATS | STEP_TOO_MANY_FONTS));
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(Dump, ReadOnlyTargetIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  ScratchDir dir;
  const std::string path = dir.File("book.xls");
  workbook wb;
  wb.sheet("S");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  chmod(path.c_str(), 0444);
  EXPECT_EQ(wb.Dump(path), FILE_ERROR);
}

}  // namespace
