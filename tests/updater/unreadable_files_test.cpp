// Files the updater reads from outside (the client-info file, the update's property list, the
// update's files) that are folders or pipes where files are expected: the program answers the
// error it has for an unreadable file, with its log line and notification, exit code 2, and the
// application untouched. A pipe must not make it wait: each run has a time limit that fails the
// test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

// Far longer than a run takes, even in the sanitizer build on a busy machine.
constexpr int kRunTimeLimitMs = 60000;

enum class Kind { kFolder, kPipe };

struct UnreadableCase {
  const char* name;
  const char* place;  // relative to the test folder; "update/" and "app/" name the two bundles
  Kind kind;
  bool clientBuild;  // with a client-info file naming a Windows server (so the property list is read)
  // The error text in the log, given the test folder.
  std::function<std::string(const std::string& dir)> error;
  // The notification shows the run's last error: null when it is that one.
  const char* notified;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

std::string ClientInfoError(const std::string&) {
  return "The client information file is not a readable JSON object with a \"ServerPlatform\" "
         "text.";
}

std::string PropertyListError(const std::string& dir) {
  return "The update's property list '" + dir +
         "/up/App.app/Contents/Info.plist' is missing or does not name an executable inside the "
         "application.";
}

std::string UpdateFileError(const std::string& dir) {
  return "The update '" + dir + "/up/App.app/' could not be copied to '" + dir + "/App.app/' ('" +
         dir + "/up/App.app/Contents/Resources/pipe': Operation not supported).";
}

class UnreadableFile : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFile, ErrorForAnUnreadableFileWithoutWaitingOrAborting) {
  const UnreadableCase& c = GetParam();
  TempDir dir;
  const std::string app = dir / "App.app", update = dir / "up/App.app", logs = dir / "logs";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  const std::string clientInfo = dir / "client.json";
  if (c.clientBuild) WriteFile(clientInfo, R"({"ServerPlatform": "win"})");

  std::string place = c.place;
  if (place.rfind("update/", 0) == 0) place = update + place.substr(6);
  else place = dir / place;
  std::filesystem::remove(place);
  if (c.kind == Kind::kFolder) {
    std::filesystem::create_directories(place);
  } else {
    ASSERT_EQ(mkfifo(place.c_str(), 0644), 0) << place;
  }
  const TreeSnapshot oldApp = Snapshot(app);

  std::vector<std::string> words{UpdaterExecutable(), "--log-dir", logs};
  if (c.clientBuild) words.insert(words.end(), {"--client-info", clientInfo});
  words.insert(words.end(), {app, update});
  const ProgramResult r =
      RunProgram(words, {"HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="}, kRunTimeLimitMs);

  ASSERT_FALSE(r.timedOut) << "the updater was still running after " << kRunTimeLimitMs << " ms";
  EXPECT_EQ(r.exitCode, 2) << r.err;
  const std::string error = c.error(dir.path());
  const std::string logFile = FindLogFile(logs);
  const std::vector<std::string> log = Messages(ReadLog(logFile));
  EXPECT_NE(std::find(log.begin(), log.end(), "ERROR TKUP " + error), log.end())
      << ::testing::PrintToString(log);
  EXPECT_NE(std::find(log.begin(), log.end(), "INFO TKUP Update failed - <DT>"), log.end());
  // The notification, on standard error where there is no display: the error and the log file.
  const std::string notification = std::string(c.notified ? c.notified : error) +
                                   "\r\nMore information is available in the log file '" +
                                   logFile + "'\n";
  ASSERT_GE(r.err.size(), notification.size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - notification.size()), notification);
  EXPECT_EQ(Snapshot(app), oldApp);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnreadableFile,
    ::testing::Values(
        UnreadableCase{"ClientInfoFolder", "client.json", Kind::kFolder, true, ClientInfoError,
                       nullptr},
        UnreadableCase{"ClientInfoPipe", "client.json", Kind::kPipe, true, ClientInfoError,
                       nullptr},
        UnreadableCase{"PropertyListFolder", "update/Contents/Info.plist", Kind::kFolder, true,
                       PropertyListError, nullptr},
        UnreadableCase{"PropertyListPipe", "update/Contents/Info.plist", Kind::kPipe, true,
                       PropertyListError, nullptr},
        // The copy's error, then the install's.
        UnreadableCase{"UpdateFilePipe", "update/Contents/Resources/pipe", Kind::kPipe, false,
                       UpdateFileError, "The up-to-date application could not be installed."}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

}  // namespace
