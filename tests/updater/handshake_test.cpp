// The caller handshake with real processes: the ready line, the end of the updater's output,
// and the wait for the caller's process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "UpdaterTestSupport.h"

extern char** environ;

using namespace updater_test;

namespace {

std::string ReadAll(int fd) {
  std::string out;
  char buffer[512];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

class Handshake : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeBundle(app, Version("v1"));
    MakeBundle(update, Version("v2"));
  }
  std::vector<std::string> Env() const { return {"HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="}; }

  TempDir dir;
  const std::string app = dir / "App.app";
  const std::string update = dir / "up/App.app";
  const std::string logs = dir / "logs";
};

// The caller is a child process that starts the updater with its own pid, reads the ready
// line and the end of the output, checks that the updater let go of its input, and quits.
TEST_F(Handshake, CallerReadsLineThenUpdaterProceedsWhenCallerQuits) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the orphaned updater comes back to us
  int report[2];
  ASSERT_EQ(pipe(report), 0);

  // Everything the caller needs is prepared before the fork.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  for (const auto& e : Env()) envStrings.push_back(e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = UpdaterExecutable(), pidWord(16, '\0');

  pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    signal(SIGPIPE, SIG_IGN);
    close(report[0]);
    snprintf(pidWord.data(), pidWord.size(), "%d", static_cast<int>(getpid()));
    std::vector<std::string> words{exe, "--caller-log", "CallerLog", "--pid", pidWord.c_str(),
                                   "--log-dir", logs, app, update};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) _exit(3);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], report[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    pid_t updater = -1;
    if (posix_spawn(&updater, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _exit(4);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    std::string line = ReadAll(out[0]);    // the ready line, then the end of the output
    std::string errors = ReadAll(err[0]);  // nothing, then the end
    bool inputReleased = write(in[1], "x", 1) < 0 && errno == EPIPE;
    std::string message = std::to_string(updater) + "|" + (inputReleased ? "released" : "held") + "|" +
                          errors + "|" + line;
    ssize_t ignored = write(report[1], message.data(), message.size());
    (void)ignored;
    _exit(0);
  }
  close(report[1]);
  std::string message = ReadAll(report[0]);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(caller, &status, 0), caller);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  size_t bar = message.find('|');
  ASSERT_NE(bar, std::string::npos) << message;
  pid_t updater = static_cast<pid_t>(std::stoi(message.substr(0, bar)));
  EXPECT_EQ(message.substr(bar + 1), "released||waitquit,-1\n");

  ASSERT_EQ(waitpid(updater, &status, 0), updater);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  prctl(PR_SET_CHILD_SUBREAPER, 0);

  std::vector<std::string> lines = Messages(ReadLog(FindLogFile(logs)));
  const std::string pid = std::to_string(caller);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "INFO TKUP Waiting for external process to quit");
  EXPECT_EQ(lines[2], "INFO TKUP Waiting for process " + pid + " to quit");
  EXPECT_EQ(lines[3], "INFO TKUP Process " + pid + " has quit. Proceeding.");
  EXPECT_EQ(lines.back(), "INFO TKUP Update successful - <DT>");
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
}

TEST_F(Handshake, CallerLogWithoutPidSkipsTheWait) {
  ProgramResult r = RunProgram({UpdaterExecutable(), "--caller-log", "x", "--log-dir", logs, app, update}, Env());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "waitquit,-1\n");
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = Messages(ReadLog(FindLogFile(logs)));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "INFO TKUP Skipping process wait (negative pid)");
}

TEST_F(Handshake, MissingUpdateGivesNoReadyLine) {
  ProgramResult r = RunProgram({UpdaterExecutable(), "--caller-log", "x", "--log-dir", logs, app, dir / "missing"}, Env());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err, "");  // the streams are still open: the notification reaches them
}

TEST_F(Handshake, FailureAfterTheLineWritesNothingMore) {
  // The wait fails after the streams went back to the caller: no notification reaches them.
  ProgramResult wait = RunProgram({UpdaterExecutable(), "--caller-log", "x", "--pid", std::to_string(getpid()),
                                   "--log-dir", dir / "logs2", app, update},
                                  [&] {
                                    auto env = Env();
                                    env.push_back("TK_UPDATER_TEST_MAX_WAIT_MS=0");
                                    return env;
                                  }());
  EXPECT_EQ(wait.exitCode, 2);
  EXPECT_EQ(wait.out, "waitquit,-1\n");
  EXPECT_EQ(wait.err, "");
}

TEST_F(Handshake, EndedProcessIsSeenAtTheFirstLook) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  ProgramResult r = RunProgram({UpdaterExecutable(), "--pid", std::to_string(child), "--log-dir", logs, app, update}, Env());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");  // without --caller-log nothing is written
  std::vector<std::string> lines = Messages(ReadLog(FindLogFile(logs)));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "INFO TKUP Process " + std::to_string(child) + " has quit. Proceeding.");
}

TEST_F(Handshake, RunningCallerGivesUpAfterTheLongestWait) {
  const std::string pid = std::to_string(getpid());  // this test keeps running
  ProgramResult r = RunProgram({UpdaterExecutable(), "--pid", pid, "--log-dir", logs, app, update},
                               {"HOME=" + dir.path(), "DISPLAY=", "TK_UPDATER_TEST_MAX_WAIT_MS=600"});
  EXPECT_EQ(r.exitCode, 2);
  std::vector<std::string> expected{
      "INFO TKUP Updater starting - <DT>",
      "INFO TKUP Waiting for external process to quit",
      "INFO TKUP Waiting for process " + pid + " to quit",
      "ERROR TKUP Process " + pid + " still exists after maximum wait time. Giving up.",
      "ERROR TKUP External process wait failed",
      "ERROR TKUP The application that started the update is still running.",
      "ERROR TKUP The application that started the update is still running.",
      "INFO TKUP Update failed - <DT>",
      "ERROR qorn Notification: The application that started the update is still running.\r\n"
      "More information is available in the log file '" + FindLogFile(logs) + "'"};
  std::vector<std::string> lines = Messages(ReadLog(FindLogFile(logs)));
  // The notification's line breaks are written escaped.
  expected.back() = "ERROR qorn Notification: The application that started the update is still running.\\r\\n"
                    "More information is available in the log file '" + FindLogFile(logs) + "'";
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Snapshot(app), [&] {
    TempDir fresh;
    MakeBundle(fresh / "App.app", Version("v1"));
    return Snapshot(fresh / "App.app");
  }());
}

// A caller that starts the updater with some of its standard streams closed: the files the
// updater opens must not take their places, or the ready line, the notification or the closing
// of the streams would write into the log file or cut it off.
struct ClosedStreamsCase {
  const char* name;
  const char* redirections;  // of the shell that starts the updater
  bool callerLog;
};

void PrintTo(const ClosedStreamsCase& c, std::ostream* os) { *os << c.name; }

class ClosedStreams : public Handshake, public ::testing::WithParamInterface<ClosedStreamsCase> {};

TEST_P(ClosedStreams, LogFileKeepsEveryLine) {
  const ClosedStreamsCase& c = GetParam();
  // The log of a run, with the log file's path written <log file>.
  auto runAndLog = [&](const std::string& redirections, const std::string& updatePath,
                       const std::string& logFolder) {
    std::vector<std::string> words{"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections,
                                   UpdaterExecutable()};
    if (c.callerLog) words.insert(words.end(), {"--caller-log", "x"});
    words.insert(words.end(), {"--log-dir", logFolder, app, updatePath});
    const ProgramResult r = RunProgram(words, Env());
    const std::string logFile = FindLogFile(logFolder);
    std::vector<std::string> lines = Messages(ReadLog(logFile));
    for (std::string& line : lines)
      for (size_t at; (at = line.find(logFile)) != std::string::npos;)
        line.replace(at, logFile.size(), "<log file>");
    return std::pair{r.exitCode, lines};
  };
  // A missing update: the run fails before the ready line, and the notification goes to the
  // standard error stream.
  for (const std::string& updatePath : {update, dir / "missing"}) {
    SCOPED_TRACE(updatePath);
    TempDir logs1, logs2;
    const auto expected = runAndLog("", updatePath, logs1.path());
    const auto closed = runAndLog(c.redirections, updatePath, logs2.path());
    EXPECT_EQ(closed.first, expected.first);
    EXPECT_EQ(closed.second, expected.second);
    EXPECT_EQ(ReadFile(FindLogFile(logs2.path())).find("waitquit"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedStreams,
    ::testing::Values(ClosedStreamsCase{"AllClosedWithCallerLog", "<&- >&- 2>&-", true},
                      ClosedStreamsCase{"OutputClosedWithCallerLog", ">&-", true},
                      ClosedStreamsCase{"ErrorClosed", "2>&-", false},
                      ClosedStreamsCase{"InputAndErrorClosed", "<&- 2>&-", false}),
    [](const ::testing::TestParamInfo<ClosedStreamsCase>& info) { return std::string(info.param.name); });

}  // namespace
