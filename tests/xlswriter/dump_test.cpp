// Saving: the status answers, and a failed save never touches the file already there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

// Saves a one-cell workbook at path; answers the file's bytes.
std::string SaveOneLabel(const std::string& path, const std::string& text) {
  workbook wb;
  wb.sheet("S")->label(0, 0, text);
  EXPECT_EQ(wb.Dump(path), NO_ERRORS);
  return FileBytes(path);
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
  const std::string first = SaveOneLabel(path, "first");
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

// The stream goes to the file as it is made: a file system that refuses it half-way (here a
// file size limit in a child process) fails the save and keeps the file already there.
TEST(Dump, FileRefusedHalfWayFailsAndKeepsTheExistingFile) {
  ScratchDir dir;
  const std::string path = dir.File("book.xls");
  const std::string before = SaveOneLabel(path, "before");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{256 * 1024, 256 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    workbook wb;
    worksheet* s = wb.sheet("S");
    for (uint32_t i = 0; i < 100000; ++i) s->number(i / 10, i % 10, i);  // about 2 MB of records
    const int status = wb.Dump(path);
    _exit(status < 0 && (-status & STEP_WORKBOOK_STREAM) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
