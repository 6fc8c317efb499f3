// Swapping an application bundle of 10,000 files: the whole update, and how long the install
// path holds no complete application (with the one-step exchange, none at all; with two
// renames, the time between them), beside the time rsync -a takes to copy the same tree. The last
// line gives the time without an application in renames of the whole bundle (the goal: at most
// 1.5 with two renames, the second being one rename) and the update's time over rsync's.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileCopyUtils.h"
#include "VUpdateEngine.h"
#include "macos/ApplicationOpener.h"
#include "run_times_reporter.h"

extern char** environ;

namespace {

constexpr int kFiles = 10000;
using Clock = std::chrono::steady_clock;

std::string gInstall;         // the install path, as the updater writes it (a folder path)
double gGapSeconds = 0;       // the longest time without a complete application

void WriteBundle(const std::string& root, const std::string& version) {
  std::filesystem::create_directories(root + "/Contents/MacOS");
  std::ofstream(root + "/Contents/Info.plist")
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
         "<string>App</string></dict></plist>\n";
  std::ofstream(root + "/Contents/MacOS/App") << "#!/bin/sh\n";
  chmod((root + "/Contents/MacOS/App").c_str(), 0755);
  for (int i = 0; i < kFiles - 2; ++i) {
    std::string folder = root + "/Contents/Resources/d" + std::to_string(i / 100);
    if (i % 100 == 0) std::filesystem::create_directories(folder);
    std::ofstream(folder + "/f" + std::to_string(i) + ".txt") << version << " file " << i << "\n";
  }
}

// Called between the two renames too, so it reads the clock first and, until it knows that the
// path has its application again, keeps only the time and where the moved path's object lies:
// after a system call each page first touched again costs some hundreds of nanoseconds on a
// virtual machine, and comparing the moved path with the install path there (reading both
// texts) added about 0.2 of a rename to the time measured. The rename that fills the install
// path names the object the one before it moved away (the updater passes its install path as
// both), which tells that the path was empty between the two; only then are texts compared.
uintptr_t gLastFrom = 0;        // the path object the last rename moved
Clock::time_point gLastDone;    // when that rename returned
int gFillings = 0;              // renames to the install path
int gGapsSeen = 0;              // of those, the ones whose empty time was measured

void Observe(const char* operation, const qorn::VFilePath& from, const qorn::VFilePath& to) {
  const Clock::time_point now = Clock::now();
  const uintptr_t lastFrom = gLastFrom;
  const Clock::time_point lastDone = gLastDone;
  gLastFrom = reinterpret_cast<uintptr_t>(&from);
  gLastDone = now;
  if (operation[0] == 'e' || to.GetPath() != gInstall) return;  // an exchange never empties it
  ++gFillings;
  if (reinterpret_cast<uintptr_t>(&to) != lastFrom) return;
  ++gGapsSeen;
  gGapSeconds = std::max(gGapSeconds, std::chrono::duration<double>(now - lastDone).count());
}

struct Fixture {
  std::string root;
  Fixture() {
    char pattern[] = "/tmp/tkupd_bench_XXXXXX";
    root = mkdtemp(pattern);
    WriteBundle(root + "/App.app", "v1");
    WriteBundle(root + "/up/App.app", "v2");
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    gInstall = root + "/App.app/";
  }
  ~Fixture() { std::filesystem::remove_all(root); }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_UpdateBundle(benchmark::State& state) {
  Fixture& f = Shared();
  const bool exchange = state.range(0) != 0;
  FileCopyUtils::SetExchangeAvailable(exchange);
  FileCopyUtils::SetRenameObserver(&Observe);
  qorn::VProcess::SetBundleFolderOverride(qorn::VFilePath::FolderFromPosix(f.root));
  macos::SetApplicationOpenerPath("/bin/true");
  std::vector<std::string> words{"TKUpdater", "--silent", f.root + "/App.app", f.root + "/up/App.app"};
  std::vector<const char*> argv;
  for (auto& w : words) argv.push_back(w.c_str());
  gGapSeconds = 0;
  gFillings = gGapsSeen = 0;
  for (auto _ : state) {
    if (RunUpdaterProgram(static_cast<int>(argv.size()), argv.data()) != 0) {
      state.SkipWithError("the update failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove_all(f.root + "/.local/share/Trash");
    state.ResumeTiming();
  }
  // Every filling of the path after two renames must have been measured: one not seen would
  // leave its time out.
  if (!exchange && (gFillings == 0 || gGapsSeen != gFillings))
    state.SkipWithError("the time without an application was not seen at every update");
  state.counters["no_app_us"] = exchange ? 0.0 : gGapSeconds * 1e6;
  FileCopyUtils::SetRenameObserver(nullptr);
  FileCopyUtils::SetExchangeAvailable(true);
}
BENCHMARK(BM_UpdateBundle)->Arg(1)->Arg(0)->ArgNames({"exchange"})->Unit(benchmark::kMillisecond)->Iterations(3);

// One rename of the whole bundle: the floor of any swap.
void BM_OneRename(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string a = f.root + "/up/App.app", b = f.root + "/up/Moved.app";
  for (auto _ : state) {
    rename(a.c_str(), b.c_str());
    rename(b.c_str(), a.c_str());
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OneRename)->Unit(benchmark::kMicrosecond);

void BM_RsyncSameTree(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string destination = f.root + "/rsync-copy";
  std::vector<std::string> words{"rsync", "-a", f.root + "/up/App.app/", destination + "/"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawnp(&pid, "rsync", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("rsync is not installed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    state.PauseTiming();
    std::filesystem::remove_all(destination);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RsyncSameTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintRatio(const benchsupport::RunTimesReporter& times) {
  const double renameUs = times.RealTime("BM_OneRename") / 2;  // two renames per iteration
  const std::string exchange = "BM_UpdateBundle/exchange:1", twoRenames = "BM_UpdateBundle/exchange:0";
  if (renameUs <= 0 || times.Find(exchange) == nullptr || times.Find(twoRenames) == nullptr) {
    std::printf("time without an application / one rename: not measured (goal: at most 1.5)\n");
    return;
  }
  std::printf("time without an application / one rename (%.1f us): %.2f with the exchange, %.2f with two renames "
              "(goal: at most 1.5)",
              renameUs, times.Counter(exchange, "no_app_us") / renameUs, times.Counter(twoRenames, "no_app_us") / renameUs);
  const double rsync = times.RealTime("BM_RsyncSameTree");
  if (rsync > 0)
    std::printf("; update / rsync -a of the same tree = %.2f (no goal set)\n", times.RealTime(exchange) / rsync);
  else
    std::printf("; rsync -a not measured\n");
}

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunThenPrint(argc, argv, PrintRatio); }
