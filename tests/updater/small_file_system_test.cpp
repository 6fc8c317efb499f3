// Updates on a real file system that is full (no space, or no more items) or read-only: a
// size-limited tmpfs. The application stays whole and the run fails with the error in the log.
// Mounting needs root (and a machine that allows it): the tests skip themselves otherwise.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

struct FullCase {
  const char* name;
  const char* options;  // of the tmpfs that holds the application or the update
  bool updateOnIt;      // the update (a client build's) on the small file system, else the app
  int freeItems;        // the items left free on it before the run (-1: as they come)
  bool readOnly;        // remounted read-only before the run
  const char* reason;   // the system's reason in the log
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class SmallFileSystem : public ::testing::TestWithParam<FullCase> {
 protected:
  void SetUp() override {
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    std::filesystem::create_directories(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, GetParam().options) != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(small.c_str(), MNT_DETACH);
  }

  // Fills the file system with empty files until only count items are left free.
  void LeaveFreeItems(int count) {
    struct statvfs st;
    for (int i = 0; statvfs(small.c_str(), &st) == 0 && st.f_ffree > static_cast<unsigned>(count); ++i)
      WriteFile(small + "/fill/" + std::to_string(i), "");
  }

  TempDir dir;
  const std::string small = dir / "small";
  bool mounted = false;
};

TEST_P(SmallFileSystem, ApplicationWholeAndTheFailureReported) {
  const FullCase& c = GetParam();
  const std::string app = c.updateOnIt ? dir / "apps/App.app" : small + "/apps/App.app";
  const std::string update = c.updateOnIt ? small + "/up/App.app" : dir / "up/App.app";
  const std::string logs = dir / "logs", clientInfo = dir / "client.json";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  WriteFile(update + "/Contents/Resources/large.bin", std::string(1536 * 1024, 'u'));
  WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "old link");
  WriteFile(clientInfo, R"({"ServerPlatform":"mac","BuildIPAdress":"10.0.0.1"})");
  if (c.freeItems >= 0) LeaveFreeItems(c.freeItems);
  if (c.readOnly) {
    ASSERT_EQ(mount(nullptr, small.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, c.options), 0);
  }
  const std::string appFolder = std::filesystem::path(app).parent_path();
  const TreeSnapshot before = Snapshot(app);
  const std::vector<std::string> beside = ListFolder(appFolder);

  const int exitCode = RunUpdaterInProcess(
      {"--silent", "--client-info", clientInfo, "--log-dir", logs, app, update});
  const std::vector<std::string> log = Messages(ReadLog(FindLogFile(logs)));

  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(Snapshot(app), before);
  EXPECT_EQ(ListFolder(appFolder), beside);
  EXPECT_EQ(log.back(), "INFO TKUP Update failed - <DT>");
  const bool reasonLogged = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
    return line.find(c.reason) != std::string::npos;
  });
  EXPECT_TRUE(reasonLogged) << c.reason << "\n" << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallFileSystem,
    ::testing::Values(
        // The update does not fit beside the application.
        FullCase{"StagingCopyOutOfSpace", "size=1m", false, -1, false, "No space left on device"},
        // A few items of the copy fit, then none.
        FullCase{"StagingCopyOutOfItems", "size=8m,nr_inodes=64", false, 4, false,
                 "No space left on device"},
        // Not even the lock file beside the application.
        FullCase{"LockFileOutOfItems", "size=8m,nr_inodes=64", false, 0, false,
                 "No space left on device"},
        FullCase{"ApplicationFolderReadOnly", "size=8m", false, -1, true, "Read-only file system"},
        // The update's link file, then the migrated link file, find no room in the update.
        FullCase{"LinkFileOutOfItems", "size=8m,nr_inodes=64", true, 0, false,
                 "could not be written"},
        FullCase{"MigratedLinkFileOutOfItems", "size=8m,nr_inodes=64", true, 2, false,
                 "No space left on device"}),
    [](const ::testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

}  // namespace
