// Updates of applications as users keep them on real folders: read-only folders, a trash on
// another file system. The old copy goes to the trash whole, and nothing is left beside the
// new application.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

struct TrashCase {
  const char* name;
  bool trashElsewhere;  // the trash on another file system (/dev/shm) than the application
  std::function<void(const std::string& app)> arrange;
};

void PrintTo(const TrashCase& c, std::ostream* os) { *os << c.name; }

class OldCopyToTheTrash : public ::testing::TestWithParam<TrashCase> {};

TEST_P(OldCopyToTheTrash, WholeWithItsModesAndNothingLeftBeside) {
  const TrashCase& c = GetParam();
  if (geteuid() == 0 && !Exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is missing";
  TempDir dir;
  std::string data = dir / "data";
  if (c.trashElsewhere) {
    struct stat tmp, shm;
    if (stat(dir.path().c_str(), &tmp) != 0 || stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
      GTEST_SKIP() << "no second file system at /dev/shm";
    data = "/dev/shm/tkupd_trash_" + std::to_string(getpid());
  }
  const std::string app = dir / "apps/App.app", update = dir / "up/App.app", logs = dir / "logs";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  c.arrange(app);
  const TreeSnapshot oldApp = Snapshot(app), wanted = Snapshot(update);

  std::vector<std::string> words = WherePermissionsApply();
  words.insert(words.end(), {UpdaterExecutable(), "--silent", "--log-dir", logs, app, update});
  ProgramResult r = RunProgram(words, {"XDG_DATA_HOME=" + data});
  const TreeSnapshot trashed = Snapshot(data + "/Trash/files/App_old0001");
  const bool info = Exists(data + "/Trash/info/App_old0001.trashinfo");
  const std::vector<std::string> beside = ListFolder(dir / "apps");
  RunProgram({"/bin/chmod", "-R", "u+rwX", dir.path(), data});  // so that the folders can be removed
  if (c.trashElsewhere) std::filesystem::remove_all(data);

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Snapshot(app), wanted);
  EXPECT_EQ(beside, std::vector<std::string>{"App.app"});
  EXPECT_EQ(trashed, oldApp);
  EXPECT_TRUE(info);
}

void ReadOnlyApplicationFolder(const std::string& app) {
  chmod((app + "/Contents").c_str(), 0555);
  chmod(app.c_str(), 0555);
}

void ReadOnlyFolderInside(const std::string& app) {
  WriteFile(app + "/Contents/Frameworks/Lib/data.bin", "data");
  chmod((app + "/Contents/Frameworks/Lib").c_str(), 0555);
  chmod((app + "/Contents/Frameworks").c_str(), 0555);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldCopyToTheTrash,
    ::testing::Values(TrashCase{"ReadOnlyApplicationFolder", false, ReadOnlyApplicationFolder},
                      TrashCase{"ReadOnlyApplicationFolderTrashElsewhere", true, ReadOnlyApplicationFolder},
                      TrashCase{"ReadOnlyFolderInsideTrashElsewhere", true, ReadOnlyFolderInside}),
    [](const ::testing::TestParamInfo<TrashCase>& info) { return std::string(info.param.name); });

// An update that is the application, or holds it, only as seen through a bind mount (one folder
// shown at two paths, which no comparison of paths relates) is refused as one whose path does:
// an update that holds the application would copy the copy made beside the application into
// itself, ever deeper, until the path is too long or the disk is full.
TEST(BindMount, UpdateThatOverlapsTheApplicationIsRefused) {
  struct BindCase {
    const char* name;
    const char* bound;  // the folder, relative to the test folder, that the update shows
  };
  for (const BindCase& c : {BindCase{"the update holds the application", "x"},
                            BindCase{"the update is the application", "x/apps/App.app"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string app = dir / "x/apps/App.app", update = dir / "up", logs = dir / "logs";
    MakeBundle(dir / "x", Version("v2"));
    MakeBundle(app, Version("v1"));
    std::filesystem::create_directories(update);
    if (mount((dir / c.bound).c_str(), update.c_str(), nullptr, MS_BIND, nullptr) != 0)
      GTEST_SKIP() << "no bind mount here: " << strerror(errno);
    const TreeSnapshot before = Snapshot(dir / "x");
    ProgramResult r = RunProgram({UpdaterExecutable(), "--silent", "--log-dir", logs, app, update},
                                 {"HOME=" + dir.path()}, 120000);
    umount2(update.c_str(), MNT_DETACH);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    const std::vector<std::string> log = Messages(ReadLog(FindLogFile(logs)));
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "ERROR TKUP The update and the application or install folder '" + app +
                            "/' lie one inside the other."),
              log.end())
        << ::testing::PrintToString(log);
    EXPECT_EQ(Snapshot(dir / "x"), before);
  }
}

// An application whose name is as long as a name may be (255 bytes) or nearly: the names the
// updater makes beside it (lock file, staging folder, temporary name, the trash's information
// file) are longer still, and must be shortened rather than fail the update.
TEST(LongNames, UpdatedAndTheOldCopyTrashed) {
  struct Case {
    const char* what;
    std::string name;
  };
  std::string cjk;
  for (int i = 0; i < 83; ++i) cjk += "\u8A9E";  // three bytes each
  const Case cases[] = {{"244 bytes", std::string(240, 'L') + ".app"},
                        {"255 bytes", std::string(251, 'L') + ".app"},
                        {"255 bytes without extension", std::string(255, 'L')},
                        {"253 bytes of three-byte characters", cjk + ".app"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    const std::string app = dir / ("apps/" + c.name), update = dir / "up/App.app", logs = dir / "logs";
    MakeBundle(app, Version("v1"));
    MakeBundle(update, Version("v2"));
    const TreeSnapshot oldApp = Snapshot(app), wanted = Snapshot(update);
    EXPECT_EQ(RunUpdaterInProcess({"--silent", "--log-dir", logs, app, update}), 0)
        << ::testing::PrintToString(Messages(ReadLog(FindLogFile(logs))));
    EXPECT_EQ(Snapshot(app), wanted);
    EXPECT_EQ(ListFolder(dir / "apps"), std::vector<std::string>{c.name});
    const std::vector<std::string> trashed = ListFolder(dir / ".local/share/Trash/files");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(Snapshot(dir / (".local/share/Trash/files/" + trashed[0])), oldApp);
    EXPECT_EQ(ListFolder(dir / ".local/share/Trash/info"),
              std::vector<std::string>{trashed[0] + ".trashinfo"});
  }
}

}  // namespace
