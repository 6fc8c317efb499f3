// The log file of a run, line by line: a successful run and each error of the updater.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <ctime>

#include "FileCopyUtils.h"
#include "UpdaterTestSupport.h"
#include <filesystem>

using namespace updater_test;

namespace {

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    MakeBundle(app, Version("v1"));
    MakeBundle(update, Version("v2"));
  }
  void TearDown() override {
    FileCopyUtils::SetFailingOperation(0);
    FileCopyUtils::ResetOperationCount();
  }

  // Runs the updater with --silent, the log folder and the words; returns the log's messages.
  std::vector<std::string> Run(std::vector<std::string> words, int expectedExit) {
    words.insert(words.begin(), {"--silent", "--log-dir", logs});
    EXPECT_EQ(RunUpdaterInProcess(words), expectedExit);
    return Messages(ReadLog(FindLogFile(logs)));
  }
  std::vector<std::string> RunPlain(int expectedExit) { return Run({app, update}, expectedExit); }

  std::string RestartLine(const std::string& installPath) const {
    return "INFO TKUP Restarting installed application ('" + OpenerExecutable() + " -a " + installPath + "/')...";
  }
  void WriteClientInfo(const std::string& json) { WriteFile(clientInfo, json); }

  TempDir dir;
  const std::string app = dir / "App.app";
  const std::string update = dir / "up/App.app";
  const std::string logs = dir / "logs";
  const std::string clientInfo = dir / "client.json";
};

const std::string kStart = "INFO TKUP Updater starting - <DT>";
const std::string kWaiting = "INFO TKUP Waiting for external process to quit";
const std::string kSkipping = "INFO TKUP Skipping process wait (negative pid)";
const std::string kInstall = "INFO TKUP Proceeding with up-to-date application install...";
const std::string kRollBack = "INFO TKUP Rolling back up-to-date application install";
const std::string kInstallFailed = "ERROR TKUP Up-to-date application install failed";
const std::string kError100 = "ERROR TKUP The up-to-date application could not be installed.";
const std::string kRestart = "INFO TKUP Proceeding with up-to-date application restart...";
const std::string kMigrating = "INFO TKUP Migrating existing user data to up-to-date application";
const std::string kFailed = "INFO TKUP Update failed - <DT>";
const std::string kSuccess = "INFO TKUP Update successful - <DT>";

std::string LogName(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  char name[64];
  strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S_log_1.txt", &local);
  return name;
}

TEST_F(LogFile, SuccessfulRunNamedByLocalDateAndTime) {
  time_t before = time(nullptr);
  std::vector<std::string> lines = RunPlain(0);
  time_t after = time(nullptr);
  std::vector<std::string> expected{kStart, kWaiting, kSkipping, kInstall, kRestart, RestartLine(app),
                                    "INFO TKUP Updated application restarted, returned 0",
                                    "INFO TKUP Up-to-date application restarted", kSuccess};
  EXPECT_EQ(lines, expected);
  std::string name = ListFolder(logs).at(0);
  bool named = false;
  for (time_t t = before; t <= after; ++t) named = named || name == LogName(t);
  EXPECT_TRUE(named) << name;
}

TEST_F(LogFile, NoLogFolderWritesNoFile) {
  EXPECT_EQ(RunUpdaterInProcess({"--silent", app, dir / "none.app"}), 2);
  EXPECT_FALSE(Exists(logs));
}

TEST_F(LogFile, MissingApplicationAndUpdate) {
  std::vector<std::string> lines = Run({dir / "no.app", dir / "none.app"}, 2);
  std::vector<std::string> expected{
      kStart, "ERROR TKUP The update was not found at '" + dir.path() + "/none.app/'.",
      "ERROR TKUP The application to update was not found at '" + dir.path() + "/no.app/'.", kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, UpdateInsideApplication) {
  MakeBundle(app + "/Contents/Update.app", Version("v2"));
  std::vector<std::string> lines = Run({app, app + "/Contents/Update.app"}, 2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kInstall, kInstallFailed, kError100,
      "ERROR TKUP The update and the application or install folder '" + app + "/' lie one inside the other.", kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, InstallFolderCannotBeMade) {
  WriteFile(dir / "plainfile", "x");
  std::vector<std::string> lines = Run({"--install-path", dir / "plainfile/sub/App.app", app, update}, 2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kInstall, kRollBack, kInstallFailed, kError100,
      "ERROR TKUP The folder '" + dir.path() + "/plainfile/sub/' that is to hold the installed application could not be created.",
      kFailed};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");
}

TEST_F(LogFile, UpdateCannotBeCopied) {
  ASSERT_EQ(mkfifo((update + "/Contents/pipe").c_str(), 0644), 0);
  std::vector<std::string> lines = RunPlain(2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kInstall, kRollBack, kInstallFailed, kError100,
      "ERROR TKUP The update '" + update + "/' could not be copied to '" + app + "/' ('" + update +
          "/Contents/pipe': Operation not supported).",
      kFailed};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"App.app", "logs", "up"}));
}

TEST_F(LogFile, ApplicationCannotBeRenamed) {
  // Fail the exchange that follows the lock file, the staging folder, the copy of every item of
  // the update but its folder (the staging folder is the copy's) and its flush.
  FileCopyUtils::SetFailingOperation(Snapshot(update).size() + 3);
  std::vector<std::string> lines = RunPlain(2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kInstall, kRollBack, kInstallFailed, kError100,
      "ERROR TKUP The application '" + app + "/' could not be renamed to '" + dir.path() +
          "/App_old0001/' ('" + app + "/': Error qorn 653).",
      kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, ClientInfoUnreadable) {
  WriteClientInfo("{\"ServerPlatform\": 3}");
  std::vector<std::string> lines = Run({"--client-info", clientInfo, app, update}, 2);
  std::vector<std::string> expected{
      kStart, "ERROR TKUP The client information file is not a readable JSON object with a \"ServerPlatform\" text.",
      kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, UnsafeExecutableName) {
  std::filesystem::remove_all(update);
  BundleSpec layout = Version("v2");
  layout.executable = "../../evil";
  MakeBundle(update, layout);
  WriteClientInfo("{\"ServerPlatform\": \"WIN\"}");
  std::vector<std::string> lines = Run({"--client-info", clientInfo, app, update}, 2);
  std::vector<std::string> expected{
      kStart, "ERROR TKUP The update's property list '" + update +
                  "/Contents/Info.plist' is missing or does not name an executable inside the application.",
      kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, ClientLocalCannotBeMade) {
  std::filesystem::create_directories(app + "/Contents/ClientLocal");
  WriteFile(update + "/Contents/ClientLocal", "not a folder");
  WriteClientInfo("{\"ServerPlatform\": \"mac\"}");
  std::vector<std::string> lines = Run({"--client-info", clientInfo, app, update}, 2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kMigrating,
      "ERROR TKUP The folder '" + update + "/Contents/ClientLocal/' for the local client data could not be created.",
      kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, LinkFileCannotBeCopied) {
  WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old/>");
  std::filesystem::create_directories(update + "/Contents/Database/ZuruzirOdariv.TKlink");
  WriteClientInfo("{\"ServerPlatform\": \"mac\"}");
  std::vector<std::string> lines = Run({"--client-info", clientInfo, app, update}, 2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kMigrating,
      "ERROR TKUP The file '" + app + "/Contents/Database/ZuruzirOdariv.TKlink' could not be copied to '" + update +
          "/Contents/Database/ZuruzirOdariv.TKlink' ('" + update +
          "/Contents/Database/ZuruzirOdariv.TKlink': Is a directory).",
      kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, LinkFileFolderCannotBeMade) {
  WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old/>");
  WriteFile(update + "/Contents/Database", "not a folder");
  WriteClientInfo("{\"ServerPlatform\": \"mac\"}");
  std::vector<std::string> lines = Run({"--client-info", clientInfo, app, update}, 2);
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kMigrating,
      "ERROR TKUP The folder '" + update + "/Contents/Database/' could not be created.", kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, LinkFileCannotBeWritten) {
  WriteFile(update + "/Contents/Database", "not a folder");
  WriteClientInfo("{\"ServerPlatform\": \"mac\", \"BuildIPAdress\": \"10.0.0.1\"}");
  std::vector<std::string> lines = Run({"--client-info", clientInfo, app, update}, 2);
  std::vector<std::string> expected{
      kStart, "ERROR TKUP The XML file '" + update + "/Contents/Database/ZuruzirOdariv.TKlink' could not be written: "
               "Not a directory.",
      kFailed};
  EXPECT_EQ(lines, expected);
}

TEST_F(LogFile, RestartCannotBeRun) {
  std::vector<std::string> words{"--silent", "--log-dir", logs, app, update};
  EXPECT_EQ(RunUpdaterInProcessWithOpener(words, dir / "no-opener"), 2);
  std::vector<std::string> lines = Messages(ReadLog(FindLogFile(logs)));
  std::vector<std::string> expected{
      kStart, kWaiting, kSkipping, kInstall, kRestart,
      "INFO TKUP Restarting installed application ('" + dir.path() + "/no-opener -a " + app + "/')...",
      "ERROR TKUP Failed to restart updated application (returned error 700 - exit status -1)",
      "ERROR TKUP Up-to-date application restart failed",
      "ERROR TKUP The updated application could not be restarted.", kFailed};
  EXPECT_EQ(lines, expected);
  // The new application stays installed; the old copy stays beside it.
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
  EXPECT_EQ(ReadFile(dir / "App_old0001/Contents/version"), "v1\n");
}

TEST_F(LogFile, LoggerDoesNotStart) {
  // Folders stand where the log files of the next seconds would go.
  time_t now = time(nullptr);
  for (time_t t = now; t < now + 30; ++t) std::filesystem::create_directories(logs + "/" + LogName(t));
  EXPECT_EQ(RunUpdaterInProcess({"--silent", "--log-dir", logs, app, update}), 2);
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");  // the update was not tried
  for (const auto& name : ListFolder(logs)) EXPECT_TRUE(std::filesystem::is_directory(logs + "/" + name));
}

// The notification of a run whose logger did not start sends the user to no log file: none was
// written.
TEST_F(LogFile, NotificationOfALoggerThatDoesNotStartNamesNoLogFile) {
  time_t now = time(nullptr);
  for (time_t t = now; t < now + 30; ++t) std::filesystem::create_directories(logs + "/" + LogName(t));
  const ProgramResult r = RunProgram({UpdaterExecutable(), "--log-dir", logs, app, update},
                                     {"HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitCode, 2);
  const std::string notification = "The log file could not be started.\n";
  ASSERT_GE(r.err.size(), notification.size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - notification.size()), notification) << r.err;
  EXPECT_EQ(r.err.find("More information"), std::string::npos) << r.err;
}

// The log folder, or the log file alone, deleted while the run writes it (a clean-up tool, a
// user tidying up): the file is made again and holds every line of the run, those written
// before the deletion too, whether the update then succeeds or fails.
struct DeletedLogCase {
  const char* name;
  bool folder;             // the folder with the file, else the file alone
  uint64_t failingOperation;  // 0: the update succeeds
};

void PrintTo(const DeletedLogCase& c, std::ostream* os) { *os << c.name; }

class LogDeletedMidRun : public LogFile, public ::testing::WithParamInterface<DeletedLogCase> {};

TEST_P(LogDeletedMidRun, MadeAgainWithEveryLine) {
  const DeletedLogCase& c = GetParam();
  FileCopyUtils::SetFailingOperation(c.failingOperation);
  StopAtOperation(1);  // the swap's first step, the first lines written
  const pid_t pid = RunUpdaterUntilStopped({"--silent", "--log-dir", logs, app, update});
  FileCopyUtils::SetFailingOperation(0);
  ASSERT_GT(pid, 0);
  const std::string file = FindLogFile(logs);
  if (c.folder) {
    std::filesystem::remove_all(logs);
  } else {
    std::filesystem::remove(file);
  }
  kill(pid, SIGCONT);
  EXPECT_EQ(WaitForChild(pid), c.failingOperation ? 2 : 0);

  ASSERT_TRUE(Exists(file));
  const std::vector<std::string> lines = Messages(ReadLog(file));
  if (c.failingOperation == 0) {
    const std::vector<std::string> expected{kStart, kWaiting, kSkipping, kInstall, kRestart,
                                            RestartLine(app),
                                            "INFO TKUP Updated application restarted, returned 0",
                                            "INFO TKUP Up-to-date application restarted", kSuccess};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
  } else {
    ASSERT_GE(lines.size(), 5u);
    const std::vector<std::string> start(lines.begin(), lines.begin() + 5);
    EXPECT_EQ(start, (std::vector<std::string>{kStart, kWaiting, kSkipping, kInstall, kRollBack}));
    EXPECT_EQ(lines.back(), kFailed);
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");
  }
  EXPECT_EQ(ListFolder(logs).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogDeletedMidRun,
    ::testing::Values(DeletedLogCase{"Folder", true, 0}, DeletedLogCase{"FileAlone", false, 0},
                      DeletedLogCase{"FolderThenTheUpdateFails", true, 2}),
    [](const ::testing::TestParamInfo<DeletedLogCase>& info) { return std::string(info.param.name); });

// The log file's name can be told in advance from the clock, so whoever can write in the log
// folder can put something at it first. A link must not have the log appended to the file it
// points at (or create the file it names), a pipe must not hold the run for ever, and a second
// name of another file must not be written through: the log does not start, and the update is
// not tried.
struct PlantedLogCase {
  const char* name;
  bool targetExists;  // false: target names nothing, and must still name nothing after the run
  // Puts the item at the log file's path; target is a path outside the log folder.
  void (*plant)(const std::string& path, const std::string& target);
};

void PrintTo(const PlantedLogCase& c, std::ostream* os) { *os << c.name; }

class PlantedLogFile : public LogFile, public ::testing::WithParamInterface<PlantedLogCase> {};

TEST_P(PlantedLogFile, RefusedAndNothingWrittenThrough) {
  const std::string target = dir / "victim";
  if (GetParam().targetExists) WriteFile(target, "kept\n");
  std::filesystem::create_directories(logs);
  time_t now = time(nullptr);
  for (time_t t = now; t < now + 30; ++t) GetParam().plant(logs + "/" + LogName(t), target);
  const std::vector<std::string> before = ListFolder(logs);
  const ProgramResult r = RunProgram({UpdaterExecutable(), "--silent", "--log-dir", logs, app, update},
                                     {"HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="}, 20000);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");  // the update was not tried
  EXPECT_EQ(ListFolder(logs), before);  // no other log file either
  if (GetParam().targetExists) {
    EXPECT_EQ(ReadFile(target), "kept\n");
  } else {
    EXPECT_FALSE(Exists(target));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLogFile,
    ::testing::Values(
        PlantedLogCase{"LinkToAFile", true,
                       [](const std::string& path, const std::string& target) {
                         std::filesystem::create_symlink(target, path);
                       }},
        PlantedLogCase{"LinkToNothing", false,
                       [](const std::string& path, const std::string& target) {
                         std::filesystem::create_symlink(target, path);
                       }},
        PlantedLogCase{"Pipe", true, [](const std::string& path, const std::string&) {
                         ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
                       }},
        PlantedLogCase{"SecondNameOfAFile", true,
                       [](const std::string& path, const std::string& target) {
                         std::filesystem::create_hard_link(target, path);
                       }}),
    [](const ::testing::TestParamInfo<PlantedLogCase>& info) { return std::string(info.param.name); });

// A log folder in the application, the update or the install path (a "--log-dir" whose value
// was left out takes the application path): the log file would be a stray file in the bundle
// that is installed, or go to the trash with the old copy. The run is refused, and nothing is
// written.
struct LogInsideCase {
  const char* name;
  std::string logFolder;  // relative to the test folder
  std::vector<std::string> words;  // after the log folder; "@" starts a path in the test folder
};

void PrintTo(const LogInsideCase& c, std::ostream* os) { *os << c.name; }

class LogFolderInside : public ::testing::TestWithParam<LogInsideCase> {};

TEST_P(LogFolderInside, RefusedAndNothingWritten) {
  const LogInsideCase& c = GetParam();
  TempDir dir;
  MakeBundle(dir / "App.app", Version("v1"));
  MakeBundle(dir / "up/App.app", Version("v2"));
  const TreeSnapshot before = Snapshot(dir.path());
  std::vector<std::string> argv{UpdaterExecutable(), "--log-dir", dir / c.logFolder};
  for (const std::string& w : c.words) argv.push_back(w.rfind("@", 0) == 0 ? dir / w.substr(1) : w);
  const ProgramResult r = RunProgram(argv, {"HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "The log folder '" + dir.path() + "/" + c.logFolder +
                       "/' lies inside the application, the update or the install path: no log is written there.\n");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFolderInside,
    ::testing::Values(LogInsideCase{"TheApplication", "App.app", {"@App.app", "@up/App.app"}},
                      LogInsideCase{"InsideTheApplication", "App.app/Contents/Logs", {"@App.app", "@up/App.app"}},
                      LogInsideCase{"InsideTheUpdate", "up/App.app/Logs", {"@App.app", "@up/App.app"}},
                      LogInsideCase{"InsideTheInstallPath", "inst/App.app/Logs",
                                    {"--install-path", "@inst/App.app", "@App.app", "@up/App.app"}}),
    [](const ::testing::TestParamInfo<LogInsideCase>& info) { return std::string(info.param.name); });

}  // namespace
