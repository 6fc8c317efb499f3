// Saving a workbook (routine 3) to the forms of path that only Windows has, under Wine: a path
// relative to a drive's current folder, a path of the \\?\ namespace, a name that Windows cuts
// at its trailing dots and blanks, and the names of devices. The file written beside the target
// before it takes its place stays in the target's folder: after each save the folder holds the
// workbook under the name Windows gives it, or nothing when the save failed.
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "TabrelFixture.h"

namespace tabrel_test {
namespace {

namespace fs = std::filesystem;

std::u16string Units(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }

std::set<std::wstring> NamesIn(const fs::path& folder) {
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().wstring());
  return names;
}

class TabrelTargets : public TabrelTest {
 protected:
  void SetUp() override {
    TabrelTest::SetUp();
    wchar_t full[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(fs::path(TK_BINARY_DIR "/test-output/tabrel_targets").c_str(), MAX_PATH, full, nullptr), 0u);
    root_ = full;
    fs::remove_all(root_);
    folder_ = root_ / L"Mappe \u00e4\u00df";
    fs::create_directories(folder_);
    other_ = root_ / L"other";
    fs::create_directories(other_);
    GetCurrentDirectoryW(MAX_PATH, saved_);
    book_ = NewBook();
    Run(6, {book_, std::u16string(u"Data")});
  }
  void TearDown() override {
    SetCurrentDirectoryW(saved_);
    SetEnvironmentVariableW(L"=C:", nullptr);
    TabrelTest::TearDown();
    fs::remove_all(root_);
  }

  fs::path root_, folder_, other_;
  wchar_t saved_[MAX_PATH] = {};
  int32_t book_ = 0;
};

TEST_F(TabrelTargets, TheWorkbookAndItsTemporaryFileStayInTheTargetsFolder) {
  const std::wstring folder = folder_.wstring();
  const std::wstring drive = folder.substr(0, 2);  // "Z:"
  const struct {
    const char* what;
    std::wstring target;
    std::wstring written;  // the name the folder holds afterwards
  } cases[] = {
      {"relative to the current folder's drive", drive + L"book.xls", L"book.xls"},
      {"in the \\\\?\\ namespace", L"\\\\?\\" + folder + L"\\long.xls", L"long.xls"},
      {"trailing dots and blanks", folder + L"\\dotted.xls. .", L"dotted.xls"},
      {"with slashes", drive + L"/" + folder.substr(3) + L"/slashes.xls", L"slashes.xls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The drive's current folder is the target's folder.
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    EXPECT_EQ(Run(3, {book_, Units(c.target)}), 0);
    EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{c.written});
    EXPECT_EQ(NamesIn(other_), std::set<std::wstring>{});
    fs::remove(folder_ / c.written);
  }
}

// "C:book.xls" names book.xls in the current folder of drive C:, which the process keeps beside
// its own current folder on another drive. That folder is on another volume where the machine
// has one (Linux's /dev/shm under Wine's drive Z:): a file made there cannot be moved to C:.
TEST_F(TabrelTargets, ARelativePathOfAnotherDriveIsSavedInThatDrivesCurrentFolder) {
  const std::wstring process = std::to_wstring(GetCurrentProcessId());
  const fs::path onC = fs::path(L"C:\\tabrel_targets_" + process) / L"Mappe \u00e4\u00df";
  fs::remove_all(onC.parent_path());
  fs::create_directories(onC);
  const fs::path elsewhere = fs::is_directory(L"Z:\\dev\\shm") ? fs::path(L"Z:\\dev\\shm\\tabrel_targets_" + process) : other_;
  fs::create_directories(elsewhere);
  // The system keeps each drive's current folder in a variable named "=C:" (as _wchdir sets it).
  ASSERT_TRUE(SetEnvironmentVariableW(L"=C:", onC.c_str()));
  ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));  // the process's current folder is on Z:
  const std::wstring relative = L"C:book.xls";
  wchar_t full[MAX_PATH];
  ASSERT_NE(GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr), 0u);
  ASSERT_EQ(fs::path(full), onC / L"book.xls");

  EXPECT_EQ(Run(3, {book_, Units(relative)}), 0);
  EXPECT_EQ(NamesIn(onC), std::set<std::wstring>{L"book.xls"});
  EXPECT_EQ(NamesIn(elsewhere), std::set<std::wstring>{});
  EXPECT_EQ(Run(3, {book_, Units(relative)}), 0);  // over the workbook saved before
  EXPECT_EQ(NamesIn(onC), std::set<std::wstring>{L"book.xls"});
  EXPECT_EQ(NamesIn(elsewhere), std::set<std::wstring>{});
  ASSERT_TRUE(SetCurrentDirectoryW(other_.c_str()));
  fs::remove_all(onC.parent_path());
  if (elsewhere != other_) fs::remove_all(elsewhere);
}

TEST_F(TabrelTargets, DeviceNamesLeaveNoFileBehind) {
  ASSERT_TRUE(SetCurrentDirectoryW(other_.c_str()));
  for (const wchar_t* name : {L"CON", L"NUL.xls", L"aux", L"COM1.xls"}) {
    SCOPED_TRACE(fs::path(name).string());
    const int32_t status = Run(3, {book_, Units(folder_.wstring() + L"\\" + name)});
    const std::set<std::wstring> left = NamesIn(folder_);
    if (status == 0) {
      EXPECT_EQ(left, std::set<std::wstring>{name});
    } else {
      EXPECT_EQ(left, std::set<std::wstring>{});
    }
    for (const std::wstring& n : left) fs::remove(folder_ / n);
    EXPECT_EQ(NamesIn(other_), std::set<std::wstring>{});
  }
}

}  // namespace
}  // namespace tabrel_test
