// Demonstration: TKUpdater replaces a sample application with its newer copy, restarts it and
// leaves its log. Everything it makes is in <out>/updater/.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Builds two small script-based bundles, versions 1.0 and 2.0, runs the real updater on them as a
// child process and prints what it left behind. The sample's script writes its version and
// arguments to a marker file, and that file is how the parent learns of the restart. Control runs
// strictly in order: make the tree, spawn, drain the pipe, reap the child, wait for the marker,
// then report.
extern char** environ;

namespace {

// The temporary stream is closed at the end of its statement, so the text is written before chmod,
// which sets the exact mode whatever the umask.
void WriteFile(const std::string& path, const std::string& text, unsigned mode = 0644) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::trunc) << text;
  chmod(path.c_str(), mode);
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void MakeSampleApp(const std::string& bundle, const std::string& version, const std::string& marker) {
  WriteFile(bundle + "/Contents/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>CFBundleExecutable</key>\n\t<string>Sample</string>\n"
            "\t<key>CFBundleShortVersionString</key>\n\t<string>" + version + "</string>\n</dict>\n</plist>\n");
  // Version and marker path are fixed here, while $* is expanded when the script runs and shows
  // the restart parameters.
  WriteFile(bundle + "/Contents/MacOS/Sample",
            "#!/bin/sh\necho \"Sample " + version + " started with: $*\" > '" + marker + "'\n", 0755);
  WriteFile(bundle + "/Contents/Resources/version.txt", version + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = std::filesystem::absolute(argc > 1 ? argv[1] : "out").string() + "/updater";
  // A marker left by an earlier run would end the wait below at once.
  std::filesystem::remove_all(out);
  const std::string app = out + "/Applications/Sample.app";
  const std::string update = out + "/Downloads/Sample.app";
  const std::string logs = out + "/logs";
  const std::string marker = out + "/restarted.txt";
  MakeSampleApp(app, "1.0", marker);
  MakeSampleApp(update, "2.0", marker);
  WriteFile(out + "/launch.TKlink", "<database_shortcut/>\n");

  // The updater runs as the host would start it, with its trash inside the demo folder.
  const std::string updater = std::string(TK_BINARY_DIR) + "/bundles/TKUpdater.app/Contents/MacOS/TKUpdater";
  std::vector<std::string> words{updater, "--caller-log", "CallerLog", "--log-dir", logs,
                                 "--restart-params", out + "/launch.TKlink", app, update};
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  std::vector<std::string> envStrings{"XDG_DATA_HOME=" + out + "/trash-home", "DISPLAY=", "WAYLAND_DISPLAY="};
  // Inherited values of the three variables are dropped, so each name occurs once, with the value
  // set above.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
        entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
      envStrings.push_back(entry);
  }
  std::vector<char*> envp;
  // Pointers are taken only once envStrings is complete, since a later push_back could move the
  // strings.
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid;
  // Returns an error number directly; pid is meaningful only when it is 0.
  const int spawned = posix_spawn(&pid, updater.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::cerr << "cannot start " << updater << "\n";
    return 1;
  }
  // While the parent held this write end open, the read loop would never see end of file.
  close(pipeFds[1]);
  std::string line;
  char c;
  while (read(pipeFds[0], &c, 1) == 1) line += c;
  close(pipeFds[0]);
  int status = 0;
  // Reaped after draining, so the updater cannot block on a full pipe while the parent waits for
  // it.
  waitpid(pid, &status, 0);
  // Death by a signal gives -1, which makes the demo return 1.
  const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

  // Waits at most about 5 seconds (500 times 10 ms), as the restarted script runs on its own
  // schedule.
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::cout << "Updater said to its caller: " << line;
  std::cout << "Updater exit code: " << exitCode << "\n";
  std::cout << "Installed version: " << ReadFile(app + "/Contents/Resources/version.txt");
  std::cout << "Restarted application: " << ReadFile(marker);
  for (const auto& entry : std::filesystem::directory_iterator(logs)) {
    std::cout << "Log " << entry.path().string() << ":\n" << ReadFile(entry.path().string());
  }
  // This path is composed, not looked up: in a fresh tree the first free number is 1.
  std::cout << "Old copy in the trash: " << out << "/trash-home/Trash/files/Sample_old0001\n";
  return exitCode == 0 ? 0 : 1;
}
