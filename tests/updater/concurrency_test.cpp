// Two updaters of one application at once: the lock beside the install path makes the second
// wait for the first (or give up after the longest wait), and a roll-back never moves an
// application that another run put at the install path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include "FileCopyUtils.h"
#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

std::vector<std::string> Log(const std::string& folder) {
  return Messages(ReadLog(FindLogFile(folder)));
}

bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

std::string WaitingLine(const std::string& app) {
  return "INFO TKUP Waiting for another update of '" + app + "/' to finish";
}

// What the run that waited says of the update that the other run installed meanwhile.
std::string ReplacingLine(const std::string& version, const std::string& update) {
  return "INFO TKUP Replacing version '" + version + "' that another update installed from '" +
         update + "/' while this one waited";
}

// Two updaters, started together on one application, many times with bundles of a few hundred
// to a few thousand files. Whatever the timing: a run that reports success finds its version
// complete at the install path (or the other run's version that replaced it later, when both
// succeeded), the version it replaced is in the trash, and nothing else is left beside the
// application.
TEST(TwoUpdaters, StartedTogetherNeverReportSuccessWithAnotherVersionInstalled) {
  const int kFileCounts[] = {200, 2500, 800, 1500};
  constexpr int kRounds = 10;
  // The two updates of each size, made once: the updater never changes them.
  TempDir shared;
  std::map<int, std::array<std::string, 2>> updatesOfSize;
  std::map<int, std::array<TreeSnapshot, 2>> versionsOfSize;
  for (int files : kFileCounts) {
    for (int k = 0; k < 2; ++k) {
      BundleSpec layout = Version(k == 0 ? "vA" : "vB");
      layout.extraFiles = files;
      updatesOfSize[files][k] = shared / (std::to_string(files) + (k == 0 ? "A" : "B") + "/App.app");
      MakeBundle(updatesOfSize[files][k], layout);
      versionsOfSize[files][k] = Snapshot(updatesOfSize[files][k]);
    }
  }
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int files = kFileCounts[round % 4];
    TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);  // the trash, for the programs started here
    unsetenv("XDG_DATA_HOME");
    const std::string app = dir / "App.app";
    const std::array<std::string, 2>& updates = updatesOfSize[files];
    const std::array<TreeSnapshot, 2>& versions = versionsOfSize[files];
    const std::string logs[2] = {dir / "logsA", dir / "logsB"};
    BundleSpec layout = Version("v0");
    layout.extraFiles = files;
    MakeBundle(app, layout);
    const TreeSnapshot original = Snapshot(app);

    ProgramResult results[2];
    std::thread runs[2];
    for (int k = 0; k < 2; ++k)
      runs[k] = std::thread([&, k] {
        results[k] =
            RunProgram({UpdaterExecutable(), "--silent", "--log-dir", logs[k], app, updates[k]});
      });
    for (auto& run : runs) run.join();

    const TreeSnapshot installed = Snapshot(app);
    std::vector<TreeSnapshot> trashed;
    for (const auto& name : ListFolder(dir / ".local/share/Trash/files"))
      trashed.push_back(Snapshot(dir / (".local/share/Trash/files/" + name)));
    const bool ok[2] = {results[0].exitCode == 0, results[1].exitCode == 0};
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(ok[k] || results[k].exitCode == 2) << k << ": " << results[k].exitCode;
      const std::vector<std::string> log = Log(logs[k]);
      // A run that waited for the other one installed after it, and says what it replaced.
      if (ok[k] && ok[1 - k] && Logged(log, WaitingLine(app))) {
        EXPECT_EQ(installed, versions[k]) << k;
        EXPECT_TRUE(Logged(log, ReplacingLine(k == 0 ? "vB" : "vA", updates[1 - k])))
            << k << ::testing::PrintToString(log);
      }
    }
    if (ok[0] && ok[1]) {
      // One replaced the original, the other replaced that one.
      const int last = installed == versions[0] ? 0 : 1;
      EXPECT_EQ(installed, versions[last]);
      EXPECT_EQ(trashed.size(), 2u);
      EXPECT_NE(std::find(trashed.begin(), trashed.end(), original), trashed.end());
      EXPECT_NE(std::find(trashed.begin(), trashed.end(), versions[1 - last]), trashed.end());
    } else if (ok[0] || ok[1]) {
      EXPECT_EQ(installed, versions[ok[0] ? 0 : 1]);
      EXPECT_EQ(trashed, std::vector<TreeSnapshot>{original});
    } else {
      EXPECT_EQ(installed, original);
      EXPECT_TRUE(trashed.empty());
    }
    EXPECT_EQ(ListFolder(dir.path()),
              (std::vector<std::string>{".local", "App.app", "logsA", "logsB"}));
    if (HasFailure()) break;
  }
}

// One updater stops after its swap, holding the lock; a second one starts and waits for it. Once
// the first has finished, the second installs its own version and its log says which update it
// replaced: the first one's version and the folder it came from.
TEST(TwoUpdaters, TheOneThatWaitedSaysWhichUpdateItReplaced) {
  TempDir dir;
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const std::string app = dir / "App.app", first = dir / "first/App.app";
  const std::string second = dir / "second/App.app";
  MakeBundle(app, Version("v1"));
  MakeBundle(first, Version("vA"));
  MakeBundle(second, Version("vB"));

  StopAfterRenameTo(dir / "App_old0001");
  const pid_t firstRun = RunUpdaterUntilStopped({"--silent", "--log-dir", dir / "logsA", app, first});
  ASSERT_GT(firstRun, 0);
  ProgramResult secondRun;
  std::thread waiter([&] {
    secondRun = RunProgram(
        {UpdaterExecutable(), "--silent", "--log-dir", dir / "logsB", app, second},
        {"HOME=" + dir.path()});
  });
  const bool waiting = WaitForLogMessage(dir / "logsB", WaitingLine(app));
  kill(firstRun, SIGCONT);
  EXPECT_EQ(WaitForChild(firstRun), 0);
  waiter.join();
  ASSERT_TRUE(waiting);

  EXPECT_EQ(secondRun.exitCode, 0) << secondRun.err;
  EXPECT_EQ(Snapshot(app), Snapshot(second));
  const std::vector<std::string> log = Log(dir / "logsB");
  EXPECT_TRUE(Logged(log, ReplacingLine("vA", first))) << ::testing::PrintToString(log);
  EXPECT_TRUE(Logged(Log(dir / "logsA"), "INFO TKUP Update successful - <DT>"));
}

// Another process holds the lock beside the install path (as an updater does) while the
// updater starts, and lets it go after a while, or not.
struct WaitCase {
  const char* name;
  int holdMs;        // -1: holds it past the updater's end
  bool removesFile;  // lets go as an updater does: the file is removed first
  int expectedExit;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class LockHeldElsewhere : public ::testing::TestWithParam<WaitCase> {
 protected:
  void SetUp() override {
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setenv("TK_UPDATER_TEST_MAX_WAIT_MS", "1500", 1);
    MakeBundle(app, Version("v1"));
    MakeBundle(update, Version("v2"));
  }
  void TearDown() override { unsetenv("TK_UPDATER_TEST_MAX_WAIT_MS"); }

  TempDir dir;
  const std::string app = dir / "App.app";
  const std::string update = dir / "up/App.app";
  const std::string logs = dir / "logs";
  const std::string lockFile = dir / ".App.app.update-lock";
};

TEST_P(LockHeldElsewhere, UpdaterWaitsAndSaysWhy) {
  const WaitCase& c = GetParam();
  const TreeSnapshot oldApp = Snapshot(app);
  int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::thread holder([&] {
    if (c.holdMs < 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
    if (c.removesFile) unlink(lockFile.c_str());
    close(fd);
  });
  const int exitCode = RunUpdaterInProcess({"--silent", "--log-dir", logs, app, update});
  holder.join();
  if (c.holdMs < 0) close(fd);

  EXPECT_EQ(exitCode, c.expectedExit);
  const std::vector<std::string> log = Log(logs);
  EXPECT_TRUE(Logged(log, WaitingLine(app))) << ::testing::PrintToString(log);
  if (c.expectedExit == 0) {
    EXPECT_TRUE(
        Logged(log, "INFO TKUP The other update of '" + app + "/' has finished. Proceeding."));
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
    EXPECT_FALSE(Exists(lockFile));  // the updater removed it as it let go
  } else {
    EXPECT_TRUE(Logged(log, "ERROR TKUP Another update of '" + app +
                                "/' is still running after maximum wait time. Giving up."));
    EXPECT_TRUE(Logged(
        log, "ERROR TKUP Another update of '" + app +
                 "/' was still running after the longest wait; this update was not installed."));
    EXPECT_EQ(Snapshot(app), oldApp);
    EXPECT_EQ(ListFolder(dir.path()),
              (std::vector<std::string>{".App.app.update-lock", "App.app", "logs", "up"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockHeldElsewhere,
    ::testing::Values(WaitCase{"GivesUpAfterTheLongestWait", -1, false, 2},
                      WaitCase{"ProceedsOnceTheOtherRemovedItsLockFile", 300, true, 0},
                      WaitCase{"ProceedsOnceTheOtherClosedItsLockFile", 300, false, 0}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// A process that takes no lock puts its own application at the install path right after this
// run's exchange; this run then fails and rolls back, and leaves that application where it is.
std::string gForeign, gInstall;

void ReplaceInstalledCopy(const char* operation, const qorn::VFilePath&,
                          const qorn::VFilePath& to) {
  if (std::string(operation) != "exchange" || to.GetPathNoSlash() != gInstall) return;
  std::filesystem::rename(gInstall, gInstall + ".ours");
  std::filesystem::rename(gForeign, gInstall);
}

TEST(RollBack, NeverMovesAnotherRunsApplication) {
  TempDir dir;
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const std::string app = dir / "App.app", update = dir / "up/App.app", logs = dir / "logs";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  MakeBundle(dir / "foreign/App.app", Version("foreign"));
  const TreeSnapshot oldApp = Snapshot(app), foreign = Snapshot(dir / "foreign/App.app");
  gForeign = dir / "foreign/App.app";
  gInstall = app;
  FileCopyUtils::SetRenameObserver(&ReplaceInstalledCopy);
  // Fail the rename of the former application that follows the lock file, the staging folder,
  // the copy of every item of the update but its folder (the staging folder is the copy's), its
  // flush and the exchange.
  FileCopyUtils::ResetOperationCount();
  FileCopyUtils::SetFailingOperation(Snapshot(update).size() + 4);
  const int exitCode = RunUpdaterInProcess({"--silent", "--log-dir", logs, app, update});
  FileCopyUtils::SetFailingOperation(0);
  FileCopyUtils::SetRenameObserver(nullptr);

  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(Snapshot(app), foreign);
  // The former application stays, whole, under the staging name beside it.
  std::vector<std::string> names = ListFolder(dir.path());
  auto staging = std::find_if(names.begin(), names.end(),
                              [](const std::string& n) { return n.rfind("App_new-", 0) == 0; });
  ASSERT_NE(staging, names.end()) << ::testing::PrintToString(names);
  EXPECT_EQ(Snapshot(dir / *staging), oldApp);
  EXPECT_TRUE(Logged(
      Log(logs), "ERROR TKUP '" + app +
                     "/' no longer holds this update's copy: the roll-back leaves it as it is"));
}

// Two client builds of one update at once, for two applications whose clients use different
// servers: each run writes its link file into the update before it waits for its caller. The
// run that copies the update after the other one customised it installs no link file of the
// other's server: it fails, and changes nothing; run again, it installs its own.
TEST(TwoClientBuilds, OneUpdateNeverInstallsTheOtherRunsServer) {
  TempDir dir;
  const std::string appA = dir / "A/App.app", appB = dir / "B/App.app", update = dir / "up/App.app";
  MakeBundle(appA, Version("v1"));
  MakeBundle(appB, Version("v1"));
  MakeBundle(update, Version("v2"));
  const std::string infoA = dir / "a.json", infoB = dir / "b.json";
  WriteFile(infoA, R"({"ServerPlatform": "mac", "BuildIPAdress": "server-a"})");
  WriteFile(infoB, R"({"ServerPlatform": "mac", "BuildIPAdress": "server-b"})");
  const std::string link = "/Contents/Database/ZuruzirOdariv.TKlink";
  auto serverOf = [&](const std::string& bundle) {
    const std::string text = ReadFile(bundle + link);
    const size_t at = text.find("server_path=\"");
    return at == std::string::npos ? text : text.substr(at + 13, text.find('"', at + 13) - at - 13);
  };
  const TreeSnapshot oldA = Snapshot(appA);

  // A has customised the update and stops before its first file operation (the swap's).
  StopAtOperation(1);
  const pid_t a = RunUpdaterUntilStopped({"--silent", "--log-dir", dir / "logsA", "--client-info", infoA, appA, update});
  ASSERT_GT(a, 0);
  // B customises the same update, and installs it, meanwhile.
  ASSERT_EQ(RunUpdaterInProcess({"--silent", "--log-dir", dir / "logsB", "--client-info", infoB, appB, update}), 0);
  EXPECT_EQ(serverOf(appB), "server-b");
  kill(a, SIGCONT);
  EXPECT_EQ(WaitForChild(a), 2);
  EXPECT_EQ(Snapshot(appA), oldA);
  const std::vector<std::string> log = Log(dir / "logsA");
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("another update run changed the client link file after this run wrote it") !=
           std::string::npos;
  })) << ::testing::PrintToString(log);

  std::filesystem::remove_all(dir / "logsA");
  ASSERT_EQ(RunUpdaterInProcess({"--silent", "--log-dir", dir / "logsA", "--client-info", infoA, appA, update}), 0);
  EXPECT_EQ(serverOf(appA), "server-a");
  EXPECT_EQ(ReadFile(appA + "/Contents/version"), "v2\n");
}

}  // namespace
