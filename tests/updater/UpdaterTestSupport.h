// Fixtures for the updater's tests: temporary folders, sample application bundles, snapshots of
// folder trees, runs of the program (as a child process or in this process) and log files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace updater_test {

std::string UpdaterBundle();      // the built TKUpdater.app
std::string UpdaterExecutable();  // TKUpdater.app/Contents/MacOS/TKUpdater
std::string OpenerExecutable();   // TKUpdater.app/Contents/MacOS/tk-open

// A fresh temporary folder, deleted with its content at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return fPath; }
  std::string operator/(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

struct BundleSpec {
  std::string version = "v1";
  std::string executable = "App";    // written as CFBundleExecutable
  std::string plistName = "Info.plist";  // empty: no property list
  int extraFiles = 3;                // files under Contents/Resources/
  // When set, the executable writes its arguments into this file when started.
  std::string startMarker;
};
inline BundleSpec Version(const std::string& version) {
  BundleSpec layout;
  layout.version = version;
  return layout;
}
// Writes a bundle folder: Contents/Info.plist, Contents/MacOS/<executable> (a script),
// Contents/Resources/file<i>.txt, Contents/version, and a link Contents/current -> version.
void MakeBundle(const std::string& path, const BundleSpec& layout);

void WriteFile(const std::string& path, const std::string& content, unsigned mode = 0644);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);  // anything at the path (links not followed)
std::vector<std::string> ListFolder(const std::string& path);  // sorted names

// Every item of a tree by relative path: its kind, mode and content (or link target).
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot Snapshot(const std::string& root);

struct ProgramResult {
  int exitCode = -1;
  std::string out, err;
  bool timedOut = false;  // the program was still running after the time given: it was killed
};
// Runs a program with the given arguments and extra environment entries ("NAME=value"),
// standard input on /dev/null, and waits for its end; with timeoutMs above 0, at most that long,
// then the program is killed (SIGKILL) and the result says it timed out.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env = {}, int timeoutMs = 0);

// The words that run a program where permission bits apply (for root, without the capabilities
// that pass them); empty when they apply already.
std::vector<std::string> WherePermissionsApply();

// Runs the updater inside this process (the engine finds its texts in the built bundle and
// its opener beside the built updater); standard streams stay the test's own.
int RunUpdaterInProcess(const std::vector<std::string>& args);
// The same with another opener program.
int RunUpdaterInProcessWithOpener(const std::vector<std::string>& args, const std::string& opener);

struct LogLine {
  std::string level;      // "INFO", "ERROR", ...
  std::string component;  // "TKUP"
  std::string message;    // dates and times written "<date> - <time>" are replaced by "<DT>"
};
// The single log file of a folder (fails the test when there is not exactly one).
std::string FindLogFile(const std::string& folder);
std::vector<LogLine> ReadLog(const std::string& file);
std::vector<std::string> Messages(const std::vector<LogLine>& lines);

// Waits (up to a generous limit) until the file exists; true when it appeared.
bool WaitForFile(const std::string& path);
// Waits (up to a generous limit) until the one log file of the folder holds the message (as
// Messages writes it); true when it appeared.
bool WaitForLogMessage(const std::string& folder, const std::string& message);

// Where the run of RunUpdaterUntilStopped stops itself (SIGSTOP): right after the rename or
// exchange that ends at path, or right before its k-th counted file operation (counted from the
// call of RunUpdaterUntilStopped).
void StopAfterRenameTo(const std::string& path);
void StopAtOperation(uint64_t k);

// Runs the updater as RunUpdaterInProcess does, in a child process of this one, until it stops
// at the point set above (which is then cleared). Returns the child's pid once it has stopped,
// or -1 (with a test failure) when it ended first. The caller ends it (SIGKILL) or lets it go on
// (SIGCONT), then waits for it with WaitForChild.
pid_t RunUpdaterUntilStopped(const std::vector<std::string>& args);
// Waits for the child's end; its exit code, or 128 + the signal that ended it.
int WaitForChild(pid_t pid);

}  // namespace updater_test
