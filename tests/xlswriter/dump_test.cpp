// Saving: the status answers, and a failed save never touches the file already there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <utility>
#include <vector>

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
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

// A file name takes at most 255 bytes: a longer one cannot be created, and nothing is written.
TEST(Dump, NameLongerThanTheFileSystemTakesAnswersMinusOne) {
  struct Case {
    std::string name;
    int status;
  };
  std::string cjk85;  // 85 characters of 3 bytes each: 255 bytes
  for (int i = 0; i < 85; ++i) cjk85 += "\xE4\xB8\xAD";
  const Case kCases[] = {{std::string(255, 'a'), NO_ERRORS},
                         {std::string(256, 'b'), FILE_ERROR},
                         {cjk85, NO_ERRORS},
                         {cjk85 + "\xE4\xB8\xAD", FILE_ERROR}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name.size());
    ScratchDir dir;
    workbook wb;
    wb.sheet("S")->label(0, 0, "x");
    EXPECT_EQ(wb.Dump(dir.File(c.name)), c.status);
    EXPECT_EQ(EntriesIn(dir.Path()), c.status == NO_ERRORS ? 1u : 0u);
  }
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

// A target that is a symbolic link is saved where the link leads, as opening the path for
// writing would: the link stays, and every path to the file shows the new workbook. Renaming the
// finished file over the link itself left the file it led to as it was, and the link a copy.
TEST(Dump, SymbolicLinksAreFollowedToTheFileTheyName) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string target;                                      // the file written, under the folder
    bool existing;                                           // whether the target exists before
  };
  const Case kCases[] = {
      {"absolute link", {{"book.xls", "@/shared/real.xls"}}, "shared/real.xls", true},
      {"relative link", {{"book.xls", "shared/real.xls"}}, "shared/real.xls", true},
      {"link to a link", {{"book.xls", "middle.xls"}, {"middle.xls", "shared/real.xls"}}, "shared/real.xls", true},
      {"link into a folder before its file exists", {{"book.xls", "shared/new.xls"}}, "shared/new.xls", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    fs::create_directory(dir.File("shared"));
    if (c.existing) SaveOneLabel(dir.File(c.target), "old");
    for (const auto& [link, to] : c.links)
      fs::create_symlink(to[0] == '@' ? dir.Path() + to.substr(1) : to, dir.File(link));
    workbook wb;
    wb.sheet("S")->label(0, 0, "new");
    ASSERT_EQ(wb.Dump(dir.File("book.xls")), NO_ERRORS);
    for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.File(link.first))) << link.first;
    EXPECT_TRUE(FileBytes(dir.File("book.xls")) == FileBytes(dir.File(c.target)));
    EXPECT_EQ(xlstest::CellAt(xlstest::ReadBack(dir.File(c.target))["sheets"][0], 0, 0)->at("value"), "new");
    EXPECT_EQ(EntriesIn(dir.File("shared")), 1u);  // no temporary file left beside the target
  }
}

TEST(Dump, LinkThatLeadsRoundInACircleIsNotReplaced) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  fs::create_symlink("b.xls", dir.File("a.xls"));
  fs::create_symlink("a.xls", dir.File("b.xls"));
  workbook wb;
  wb.sheet("S");
  EXPECT_EQ(wb.Dump(dir.File("a.xls")), FILE_ERROR);
  EXPECT_TRUE(fs::is_symlink(dir.File("a.xls")));
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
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
