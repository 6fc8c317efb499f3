/*
 * Prepares folders and sample bundles, runs the updater on them and reads back what it left, trees
 * as snapshots and logs as parsed lines. The updater runs as a spawned program with captured
 * output, inside the calling process, or in a forked child that stops itself at a chosen point.
 * For the last way the stopping point is set first, in globals and observers that the fork copies;
 * RunUpdaterUntilStopped then clears the parent's observers, and WaitForChild collects the child
 * once it has been continued or killed.
 */
#include "UpdaterTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "FileCopyUtils.h"
#include "VUpdateEngine.h"
#include "macos/ApplicationOpener.h"
#include "qorn/VProcess.h"

extern char** environ;

namespace updater_test {

std::string UpdaterBundle() { return std::string(TK_BINARY_DIR) + "/bundles/TKUpdater.app"; }
std::string UpdaterExecutable() { return UpdaterBundle() + "/Contents/MacOS/TKUpdater"; }
std::string OpenerExecutable() { return UpdaterBundle() + "/Contents/MacOS/tk-open"; }

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/tkupd_XXXXXX";
  // mkdtemp writes the chosen letters over the X's in place, so it needs the string's own writable
  // buffer.
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  fPath = made;
}

TempDir::~TempDir() {
  // An application the updater restarted may still be writing its start marker: a file made
  // while the folder is being emptied leaves it behind, so the removal is tried again a while.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code ec;
    std::filesystem::remove_all(fPath, ec);
    if (!std::filesystem::exists(fPath, ec)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void WriteFile(const std::string& path, const std::string& content, unsigned mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  // The mode a new file gets from the stream is cut by the umask, and an existing file keeps its
  // old one; chmod gives exactly the mode asked for in both cases.
  chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A folder that cannot be opened gives an empty list instead of an exception, which lets
// WaitForLogMessage poll before the log folder exists. Sorting makes the result independent of the
// order in which the file system lists names.
std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(path, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void MakeBundle(const std::string& path, const BundleSpec& layout) {
  std::filesystem::create_directories(path + "/Contents/MacOS");
  if (!layout.plistName.empty()) {
    WriteFile(path + "/Contents/" + layout.plistName,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n"
              "\t<key>CFBundleExecutable</key>\n\t<string>" + layout.executable + "</string>\n"
              "\t<key>CFBundleShortVersionString</key>\n\t<string>" + layout.version + "</string>\n"
              "</dict>\n</plist>\n");
  }
  std::string script = "#!/bin/sh\n";
  if (!layout.startMarker.empty()) {
    // The arguments go one per line into a .tmp file that is then renamed, so a test that waits
    // for the marker with WaitForFile never reads it half written. Started with a and b, the
    // script leaves "a\nb\n".
    script += "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + layout.startMarker + ".tmp'\n";
    script += "mv '" + layout.startMarker + ".tmp' '" + layout.startMarker + "'\n";
  }
  // A name that is empty, "." or "..", or has a slash in it, does not name a file directly in
  // Contents/MacOS. It still goes into the property list, but no script is written for it.
  if (layout.executable.find('/') == std::string::npos && !layout.executable.empty() &&
      layout.executable != "." && layout.executable != "..")
    WriteFile(path + "/Contents/MacOS/" + layout.executable, script, 0755);
  WriteFile(path + "/Contents/version", layout.version + "\n");
  for (int i = 0; i < layout.extraFiles; ++i)
    WriteFile(path + "/Contents/Resources/file" + std::to_string(i) + ".txt",
              layout.version + " resource " + std::to_string(i) + "\n");
  // The link's target is relative, so it still leads to the bundle's own version file after the
  // bundle is moved or copied.
  symlink("version", (path + "/Contents/current").c_str());
}

namespace {

// Adds the item at root/relative and, for a folder, everything below it; the root itself has the
// key "". Links are recorded and not followed, so a link to a parent folder cannot cause endless
// recursion. A default bundle gives "Contents/version" the value "file 0644 v1\n" and
// "Contents/current" the value "link -> version".
void SnapshotInto(const std::string& root, const std::string& relative, TreeSnapshot& out) {
  std::string full = relative.empty() ? root : root + "/" + relative;
  struct stat st;
  if (lstat(full.c_str(), &st) != 0) return;
  char mode[16];
  snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    ssize_t n = readlink(full.c_str(), target.data(), target.size());
    // readlink adds no terminating null and returns the length, so the buffer is cut to it; a
    // failed call leaves an empty target.
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    out[relative] = "link -> " + target;
  } else if (S_ISDIR(st.st_mode)) {
    out[relative] = std::string("dir ") + mode;
    for (const auto& name : ListFolder(full))
      SnapshotInto(root, relative.empty() ? name : relative + "/" + name, out);
  } else {
    out[relative] = std::string("file ") + mode + " " + ReadFile(full);
  }
}

}  // namespace

TreeSnapshot Snapshot(const std::string& root) {
  TreeSnapshot snapshot;
  SnapshotInto(root, "", snapshot);
  return snapshot;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int timeoutMs) {
  ProgramResult result;
  int outPipe[2], errPipe[2];
  // The pipe ends close by themselves when the program starts. The copies that dup2 makes as
  // descriptors 1 and 2 lack the close-on-exec flag and stay open.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  for (const auto& extra : env) envStrings.push_back(extra);
  // The pointers lead into the strings' own buffers, so they are taken only after envStrings is
  // complete: a growing vector would move its strings and leave them dangling.
  std::vector<char*> envp, args;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (auto& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  // args[0] is used as a path, with no search through PATH, and argv must hold at least that one
  // word. When the spawn fails, exitCode keeps its initial -1.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write ends, or the reads below would never see the end of the
  // streams.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[4096];
    // Both pipes are drained together, because a program that fills one while the parent waits on
    // the other would block. The loop ends when both streams have ended, so a descendant that
    // inherited them can hold it beyond the program's own end.
    while (open > 0) {
      int wait = -1;
      if (timeoutMs > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The wait is what remains until one fixed deadline, so steady output does not extend it.
        // A negative value would make poll wait without limit, hence the 0: with 500 ms given and
        // 620 gone, left is -120 and poll returns at once.
        wait = static_cast<int>(std::max<int64_t>(0, left.count()));
      }
      const int ready = poll(fds, 2, wait);
      if (ready < 0) break;
      if (ready == 0) {
        kill(pid, SIGKILL);
        result.timedOut = true;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !fds[i].revents) continue;
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) {
          // poll skips negative descriptors, so a finished stream no longer wakes the loop. The
          // real number stays in outPipe or errPipe for the close at the end.
          fds[i].fd = -1;
          --open;
        } else {
          sinks[i]->append(buffer, static_cast<size_t>(n));
        }
      }
    }
    // Collects the child in the timed-out case too, where exitCode becomes 128 + 9 = 137.
    result.exitCode = WaitForChild(pid);
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return result;
}

std::vector<std::string> WherePermissionsApply() {
  if (geteuid() != 0) return {};
  // Root gains its capabilities anew at each exec, limited by the bounding set; taking the two out
  // of that set keeps them from the program named after "--".
  return {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
}

int RunUpdaterInProcess(const std::vector<std::string>& args) {
  return RunUpdaterInProcessWithOpener(args, OpenerExecutable());
}

// The bundle folder and the opener are settings of the whole process and remain after the return;
// each run through here sets both again.
int RunUpdaterInProcessWithOpener(const std::vector<std::string>& args, const std::string& opener) {
  qorn::VProcess::SetBundleFolderOverride(qorn::VFilePath::FolderFromPosix(UpdaterBundle()));
  macos::SetApplicationOpenerPath(opener);
  std::vector<const char*> argv{"TKUpdater"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return RunUpdaterProgram(static_cast<int>(argv.size()), argv.data());
}

std::string FindLogFile(const std::string& folder) {
  std::vector<std::string> names = ListFolder(folder);
  EXPECT_EQ(names.size(), 1u) << "log files in " << folder;
  return names.empty() ? std::string() : folder + "/" + names[0];
}

namespace {

// True when text at pos follows the pattern, where '9' stands for any digit.
bool MatchesAt(const std::string& text, size_t pos, const char* pattern) {
  for (size_t i = 0; pattern[i]; ++i) {
    if (pos + i >= text.size()) return false;
    char c = text[pos + i];
    if (pattern[i] == '9' ? !(c >= '0' && c <= '9') : c != pattern[i]) return false;
  }
  return true;
}

// Turns "begun 2014-03-07 - 09:05:31 ok" into "begun <DT> ok", so that messages compare equal
// whatever the time of the run.
std::string ReplaceDateTimes(const std::string& text) {
  static const char* kPattern = "9999-99-99 - 99:99:99";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (MatchesAt(text, i, kPattern)) {
      out += "<DT>";
      i += std::strlen(kPattern);
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::vector<LogLine> ReadLog(const std::string& file) {
  std::vector<LogLine> lines;
  std::istringstream in(ReadFile(file));
  std::string text;
  while (std::getline(in, text)) {
    // "2014-03-07 09:05:31,042 INFO  TKUP - text"
    size_t levelEnd = text.find(' ', 24);
    size_t dash = text.find(" - ", 24);
    // The date and time with the blank after them take 24 characters, so the level starts at 24.
    // In the sample line the dash is found at 34, the four-letter component starts at 30 and must
    // have a blank before it at 29, and the message starts at 37. A line of another shape fails
    // the test and is left out.
    if (!MatchesAt(text, 0, "9999-99-99 99:99:99,999 ") || levelEnd == std::string::npos ||
        dash == std::string::npos || dash < 5 || text[dash - 5] != ' ') {
      ADD_FAILURE() << "malformed log line: " << text;
      continue;
    }
    lines.push_back({text.substr(24, levelEnd - 24), text.substr(dash - 4, 4),
                     ReplaceDateTimes(text.substr(dash + 3))});
  }
  return lines;
}

std::vector<std::string> Messages(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.level + " " + l.component + " " + l.message);
  return out;
}

// A wait broken off by a signal is taken up again. Without WUNTRACED a stopped child is not
// reported, so one from RunUpdaterUntilStopped must be continued or killed first, or this blocks.
int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

// The observers receive no context of their own, so the point they compare with is kept here,
// where the fork carries it into the child.
std::string gStopAfterRenameTo;
uint64_t gStopAtOperation = 0;

void StopIfRenamedTo(const char*, const qorn::VFilePath&, const qorn::VFilePath& to) {
  if (to.GetPathNoSlash() == gStopAfterRenameTo) raise(SIGSTOP);
}

void StopIfOperation(uint64_t count) {
  if (count == gStopAtOperation) raise(SIGSTOP);
}

}  // namespace

// Only sets the point. The signal stops whichever process performs the rename, so the next run has
// to be RunUpdaterUntilStopped: an update inside the test program would stop the test itself.
void StopAfterRenameTo(const std::string& path) {
  gStopAfterRenameTo = path;
  FileCopyUtils::SetRenameObserver(&StopIfRenamedTo);
}

void StopAtOperation(uint64_t k) {
  gStopAtOperation = k;
  FileCopyUtils::SetOperationObserver(&StopIfOperation);
}

pid_t RunUpdaterUntilStopped(const std::vector<std::string>& args) {
  // Reset before the fork, so the child starts from 0 and k counts this run's operations alone,
  // whatever ran earlier in the test program.
  FileCopyUtils::ResetOperationCount();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child runs the update and ends without the test program's exit handlers.
    _exit(RunUpdaterInProcess(args));
  }
  // Only the parent gets here. The child has its own copy of the observers, so clearing them does
  // not disturb its run.
  FileCopyUtils::SetRenameObserver(nullptr);
  FileCopyUtils::SetOperationObserver(nullptr);
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return -1;
  }
  int status = 0;
  pid_t waited;
  // WUNTRACED makes the wait return when the child stops as well as when it ends; the status tells
  // the two apart.
  while ((waited = waitpid(pid, &status, WUNTRACED)) < 0 && errno == EINTR) {
  }
  if (waited == pid && WIFSTOPPED(status)) return pid;
  ADD_FAILURE() << "the updater ended before it reached the point it was to stop at (status "
                << status << ")";
  // The child that ended has been collected by the wait above, so the caller has nothing left to
  // wait for.
  return -1;
}

bool WaitForLogMessage(const std::string& folder, const std::string& message) {
  for (int i = 0; i < 3000; ++i) {
    const std::vector<std::string> names = ListFolder(folder);
    // The count is checked here because FindLogFile would fail the test while the log file does
    // not exist yet. The 3000 rounds of 10 ms allow at least 30 seconds.
    if (names.size() == 1) {
      // The logger writes each line whole, with one write.
      const std::vector<std::string> log = Messages(ReadLog(folder + "/" + names[0]));
      if (std::find(log.begin(), log.end(), message) != log.end()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace updater_test
