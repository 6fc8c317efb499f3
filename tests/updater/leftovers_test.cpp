// A run killed (SIGKILL) while it held the install lock, then a second run: the second moves to
// the trash what the first left beside the application (its staging folder, its old copy) and
// installs exactly; it never touches anything the first did not make, nor a folder whose name is
// not of the shape this updater gives its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

#include "FileCopyUtils.h"
#include "InstallJournal.h"
#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

constexpr int kUpdateFiles = 40;

struct KillCase {
  const char* name;
  bool exchange;  // whether the file system offers the one-step exchange
  // Sets the hook that stops the first run, given the application's path.
  std::function<void(const std::string& app)> arm;
  bool swapped;  // the first run's copy was installed when it was killed
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledRun : public ::testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    for (const auto& [path, version] : {std::pair{app, "v1"}, {update2, "v2"}, {update3, "v3"}}) {
      BundleSpec layout = Version(version);
      layout.extraFiles = kUpdateFiles;
      MakeBundle(path, layout);
    }
  }
  void TearDown() override { FileCopyUtils::SetExchangeAvailable(true); }

  // The names in the test folder other than the application, the updates, logs and trash.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& name : ListFolder(dir.path()))
      if (name != ".local" && name != "App.app" && name != "logs1" && name != "logs2" &&
          name != "up2" && name != "up3")
        names.push_back(name);
    return names;
  }

  TempDir dir;
  const std::string app = dir / "App.app";
  const std::string update2 = dir / "up2/App.app";
  const std::string update3 = dir / "up3/App.app";
  const std::string trash = dir / ".local/share/Trash/files";
};

TEST_P(KilledRun, NextRunTrashesWhatItLeftAndInstallsExactly) {
  const KillCase& c = GetParam();
  const TreeSnapshot v1 = Snapshot(app), v2 = Snapshot(update2), v3 = Snapshot(update3);

  // The first run, killed at its kill point.
  FileCopyUtils::SetExchangeAvailable(c.exchange);
  c.arm(app);
  const pid_t first =
      RunUpdaterUntilStopped({"--silent", "--log-dir", dir / "logs1", app, update2});
  FileCopyUtils::SetExchangeAvailable(true);
  ASSERT_GT(first, 0);
  kill(first, SIGKILL);
  EXPECT_EQ(WaitForChild(first), 128 + SIGKILL);
  std::vector<std::string> left = Leftovers();
  // The lock file a killed holder leaves; the next holder removes it as it lets go.
  auto lockFile = std::find(left.begin(), left.end(), ".App.app.update-lock");
  ASSERT_NE(lockFile, left.end()) << ::testing::PrintToString(left);
  left.erase(lockFile);
  ASSERT_FALSE(left.empty()) << "the first run left nothing to clean up";
  std::map<std::string, TreeSnapshot> leftovers;
  for (const auto& name : left) leftovers[name] = Snapshot(dir / name);
  EXPECT_EQ(Snapshot(app), c.swapped ? v2 : v1);  // whole at every moment

  // Names of other shapes, and a folder of the old copy's shape that no run made.
  const std::vector<std::string> lookAlikes{
      "App_new-abcde",  "App_new-abcdefg", "App_new-abc.ef", "App_new_abcdef", "App_old001",
      "App_old00001",   "App_old0001x",    "App_old0000",    "Appold0001",     "App_old0009"};
  for (const auto& name : lookAlikes) WriteFile(dir / (name + "/Contents/version"), name + "\n");

  // The second run, the real program.
  const ProgramResult second = RunProgram(
      {UpdaterExecutable(), "--silent", "--log-dir", dir / "logs2", app, update3},
      {"HOME=" + dir.path()});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Snapshot(app), v3);
  std::vector<std::string> remaining = Leftovers();
  for (const auto& name : lookAlikes) {
    auto it = std::find(remaining.begin(), remaining.end(), name);
    EXPECT_NE(it, remaining.end()) << name << " was moved";
    if (it != remaining.end()) remaining.erase(it);
  }
  EXPECT_TRUE(remaining.empty()) << ::testing::PrintToString(remaining);

  // The trash holds what the first run left, as it was, with one log line each; and the old
  // copies of both runs.
  const std::vector<std::string> log = Messages(ReadLog(FindLogFile(dir / "logs2")));
  for (const auto& [name, snapshot] : leftovers) {
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "INFO TKUP Moved '" + dir / name +
                            "/', left by an update that did not finish, to the trash"),
              log.end())
        << name << "\n" << ::testing::PrintToString(log);
    EXPECT_EQ(Snapshot(trash + "/" + name), snapshot) << name;
  }
  std::vector<TreeSnapshot> trashed;
  for (const auto& name : ListFolder(trash)) trashed.push_back(Snapshot(trash + "/" + name));
  EXPECT_NE(std::find(trashed.begin(), trashed.end(), v1), trashed.end());
  if (c.swapped) {
    EXPECT_NE(std::find(trashed.begin(), trashed.end(), v2), trashed.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, KilledRun,
    ::testing::Values(
        // Half-way through the copy of the update: after the lock file, the staging folder and
        // half of the update's items.
        KillCase{"DuringStaging", true,
                 [](const std::string&) { StopAtOperation(2 + kUpdateFiles / 2); },
                 false},
        // The new copy installed, the old one under its temporary name, not yet in the trash.
        KillCase{"AfterTheSwap", true,
                 [](const std::string& app) {
                   StopAfterRenameTo(app.substr(0, app.rfind('/')) + "/App_old0001");
                 },
                 true},
        KillCase{"AfterTheTwoRenames", false,
                 [](const std::string& app) { StopAfterRenameTo(app); },
                 true}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// A lock file as a killed run leaves it, whose records name folders the next run must leave
// where they are: folders not of the shapes this updater gives its own (or not beside the
// application), or an old copy while the killed run's copy never took the install path (it
// was killed before: that old copy may be the only application there is).
struct KeptCase {
  const char* name;
  std::vector<std::string> folders;  // named as staging folders and as old copies
  bool copyInstalled;                // whether the install path holds the copy the run recorded
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class KilledRunRecords : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KilledRunRecords, FoldersItMustNotMoveStay) {
  const KeptCase& c = GetParam();
  TempDir dir;
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const std::string app = dir / "App.app", update = dir / "up/App.app";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  for (const auto& name : c.folders) WriteFile(dir / (name + "/keep"), name);

  using Kind = InstallRecord::Kind;
  auto folder = [&](const std::string& name) {
    return qorn::VFilePath::FolderFromPosix(dir / name);
  };
  const ItemId copy = IdentityOf(folder(c.copyInstalled ? "App.app" : "up/App.app"));
  std::string records = FormatInstallRecord({Kind::kUpdate, folder("up/App.app"), {}}) +
                        FormatInstallRecord({Kind::kApplication, folder("App.app"), {}}) +
                        FormatInstallRecord({Kind::kCopy, folder("App.app"), copy});
  for (const auto& name : c.folders) {
    records += FormatInstallRecord({Kind::kStaging, folder(name), {}});
    records += FormatInstallRecord({Kind::kOldCopy, folder(name), IdentityOf(folder(name))});
  }
  WriteFile(dir / ".App.app.update-lock", records);

  const ProgramResult r =
      RunProgram({UpdaterExecutable(), "--silent", app, update}, {"HOME=" + dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
  for (const auto& name : c.folders) EXPECT_EQ(ReadFile(dir / (name + "/keep")), name) << name;
  // Only this run's own old copy is in the trash.
  const std::vector<std::string> trashed = ListFolder(dir / ".local/share/Trash/files");
  ASSERT_EQ(trashed.size(), 1u) << ::testing::PrintToString(trashed);
  EXPECT_EQ(ReadFile(dir / (".local/share/Trash/files/" + trashed[0] + "/Contents/version")), "v1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledRunRecords,
    ::testing::Values(KeptCase{"OtherShapesOrPlaces",
                               {"Documents", "App_new-abcde", "App_old001", "App_old0001x",
                                "Other/App_new-abcdef", "Other/App_old0001"},
                               true},
                      KeptCase{"OldCopyWhileTheCopyWasNeverInstalled", {"App_old0001"}, false}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A run with a separate install path killed right after the exchange of names: the install
// path holds its copy, and its staging folder the folder that stood at the install path. The
// next run at that install path leaves that folder where it is.
TEST(KilledRunAtASeparateInstallPath, FolderThatStoodThereStays) {
  TempDir dir;
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const std::string install = dir / "Apps/App.app", update = dir / "up/App.app";
  const std::string aside = dir / "Apps/App_new-abcdef";
  MakeBundle(install, Version("v1"));
  MakeBundle(update, Version("v2"));
  MakeBundle(dir / "App_old0001", Version("v0"));
  WriteFile(aside + "/precious.txt", "keep me");

  using Kind = InstallRecord::Kind;
  auto folder = [&](const std::string& path) { return qorn::VFilePath::FolderFromPosix(path); };
  const std::string records =
      FormatInstallRecord({Kind::kUpdate, folder(dir / "up0/App.app"), {}}) +
      FormatInstallRecord({Kind::kApplication, folder(dir / "App.app"), {}}) +
      FormatInstallRecord({Kind::kStaging, folder(aside), {}}) +
      FormatInstallRecord({Kind::kCopy, folder(install), IdentityOf(folder(install))}) +
      FormatInstallRecord(
          {Kind::kOldCopy, folder(dir / "App_old0001"), IdentityOf(folder(dir / "App_old0001"))});
  WriteFile(dir / "Apps/.App.app.update-lock", records);

  const ProgramResult r =
      RunProgram({UpdaterExecutable(), "--silent", install, update}, {"HOME=" + dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(install + "/Contents/version"), "v2\n");
  EXPECT_EQ(ReadFile(aside + "/precious.txt"), "keep me");
}

// A run killed after it gave the application its temporary name and before its copy took the
// install path: between its two renames (a file system without the exchange of names), or before
// the copy took a separate install path. The application's path holds nothing. The same command
// run again gives the application its path back, then installs the update: the host finds an
// application at its path again, and the old version is in the trash as after any update.
struct SetAsideCase {
  const char* name;
  bool separateInstall;
};

void PrintTo(const SetAsideCase& c, std::ostream* os) { *os << c.name; }

class KilledWithTheApplicationSetAside : public ::testing::TestWithParam<SetAsideCase> {};

TEST_P(KilledWithTheApplicationSetAside, SameCommandAgainPutsItBackAndInstalls) {
  const SetAsideCase& c = GetParam();
  TempDir dir;
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const std::string app = dir / "App.app", update = dir / "up/App.app";
  const std::string install = c.separateInstall ? dir / "Apps/App.app" : app;
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  if (c.separateInstall) WriteFile(install + "/precious", "keep me");
  const TreeSnapshot v1 = Snapshot(app), v2 = Snapshot(update), oldInstall = Snapshot(install);
  std::vector<std::string> words{"--silent", "--log-dir", dir / "logs", app, update};
  if (c.separateInstall) words.insert(words.begin(), {"--install-path", install});

  FileCopyUtils::SetExchangeAvailable(false);
  StopAfterRenameTo(dir / "App_old0001");
  const pid_t first = RunUpdaterUntilStopped(words);
  FileCopyUtils::SetExchangeAvailable(true);
  ASSERT_GT(first, 0);
  kill(first, SIGKILL);
  EXPECT_EQ(WaitForChild(first), 128 + SIGKILL);
  ASSERT_FALSE(Exists(app));
  ASSERT_EQ(Snapshot(dir / "App_old0001"), v1);

  std::vector<std::string> again = words;
  *std::find(again.begin(), again.end(), dir / "logs") = dir / "logs2";
  again.insert(again.begin(), UpdaterExecutable());
  const ProgramResult second = RunProgram(again, {"HOME=" + dir.path()});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Snapshot(install), v2);
  const std::vector<std::string> log = Messages(ReadLog(FindLogFile(dir / "logs2")));
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "INFO TKUP Put '" + dir / "App_old0001" + "/', which an update that did not "
                      "finish had set aside, back at '" + app + "/'"),
            log.end())
      << ::testing::PrintToString(log);
  // Beside the application only what the user had; the old version in the trash, and the folder
  // that stood at a separate install path set aside beside it.
  std::vector<std::string> beside;
  for (const auto& name : ListFolder(dir.path()))
    if (name != ".local" && name != "logs" && name != "logs2" && name != "up") beside.push_back(name);
  EXPECT_EQ(beside, std::vector<std::string>{c.separateInstall ? "Apps" : "App.app"});
  std::vector<TreeSnapshot> trashed;
  for (const auto& name : ListFolder(dir / ".local/share/Trash/files"))
    trashed.push_back(Snapshot(dir / (".local/share/Trash/files/" + name)));
  EXPECT_NE(std::find(trashed.begin(), trashed.end(), v1), trashed.end());
  if (c.separateInstall) {
    bool kept = false;
    for (const auto& name : ListFolder(dir / "Apps"))
      if (Snapshot(dir / ("Apps/" + name)) == oldInstall) kept = true;
    EXPECT_TRUE(kept) << ::testing::PrintToString(ListFolder(dir / "Apps"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledWithTheApplicationSetAside,
    ::testing::Values(SetAsideCase{"BetweenTheTwoRenames", false},
                      SetAsideCase{"BeforeTheCopyTookASeparateInstallPath", true}),
    [](const ::testing::TestParamInfo<SetAsideCase>& info) { return std::string(info.param.name); });

// The records a run writes are read back whole; a record cut short by a kill is left out.
TEST(InstallRecords, ReadBackWholeAndCutShortLeftOut) {
  using Kind = InstallRecord::Kind;
  const InstallRecord written[] = {
      {Kind::kUpdate, qorn::VFilePath::FolderFromPosix("/u/App 2.app"), {}},
      {Kind::kApplication, qorn::VFilePath::FolderFromPosix("/a/App.app"), {}},
      {Kind::kStaging, qorn::VFilePath::FolderFromPosix("/a/App_new-Ab12Cd"), {}},
      {Kind::kCopy, qorn::VFilePath::FolderFromPosix("/a/App.app"), {true, 2049, 77}},
      {Kind::kOldCopy, qorn::VFilePath::FolderFromPosix("/a/App_old0001"), {true, 2049, 78}},
      {Kind::kDone, qorn::VFilePath(), {}}};
  std::string bytes;
  for (const auto& record : written) bytes += FormatInstallRecord(record);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    const std::vector<InstallRecord> read = ParseInstallRecords(bytes.substr(0, cut));
    size_t whole = 0, end = 0;
    while (whole < std::size(written) && end + FormatInstallRecord(written[whole]).size() <= cut)
      end += FormatInstallRecord(written[whole++]).size();
    ASSERT_EQ(read.size(), whole) << "cut at " << cut;
    for (size_t i = 0; i < whole; ++i) {
      EXPECT_EQ(read[i].kind, written[i].kind);
      EXPECT_EQ(read[i].path, written[i].path);
      EXPECT_EQ(read[i].item.valid, written[i].item.valid);
      EXPECT_EQ(read[i].item.inode, written[i].item.inode);
    }
  }
}

}  // namespace
