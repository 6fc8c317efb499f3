// A run killed (SIGKILL) before each of its counted file operations in turn, and right after each
// of its renames, then a fresh run of the program with a newer update: the install path holds a
// whole application (the old or the new one) at the moment of the kill, the fresh run installs
// its update, and every version the user had (the application, a folder that stood at a
// separate install path) is still there: at its place, beside it, or in the trash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "FileCopyUtils.h"
#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

enum class Scenario { kPlain, kClient, kSeparateInstall };

struct StepCase {
  const char* name;
  Scenario scenario;
  bool exchange;  // whether the file system offers the one-step exchange
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class KilledAtEachStep : public ::testing::TestWithParam<StepCase> {
 protected:
  void TearDown() override {
    FileCopyUtils::SetExchangeAvailable(true);
    unsetenv("HOME");
  }

  // Fresh folders for one round.
  struct Round {
    TempDir dir;
    std::string app = dir / "App.app";
    std::string install = app;
    std::string update2 = dir / "up2/App.app", update3 = dir / "up3/App.app";
    // The words of a run that installs the update and logs into the folder.
    std::function<std::vector<std::string>(const std::string&, const std::string&)> words;
  };

  void Arrange(Round& r) const {
    const StepCase& c = GetParam();
    setenv("HOME", r.dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    for (const auto& [path, version] : {std::pair{r.app, "v1"}, {r.update2, "v2"}, {r.update3, "v3"}})
      MakeBundle(path, Version(version));
    std::vector<std::string> options;
    if (c.scenario == Scenario::kClient) {
      WriteFile(r.app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old link/>");
      WriteFile(r.app + "/Contents/ClientLocal/data", "user data");
      WriteFile(r.dir / "client.json", R"({"ServerPlatform": "mac"})");
      options = {"--client-info", r.dir / "client.json"};
    }
    if (c.scenario == Scenario::kSeparateInstall) {
      r.install = r.dir / "Apps/App.app";
      WriteFile(r.install + "/precious", "keep me");
      options = {"--install-path", r.install};
    }
    r.words = [options, app = r.app](const std::string& update, const std::string& logs) {
      std::vector<std::string> words = options;
      words.insert(words.end(), {"--silent", "--log-dir", logs, app, update});
      return words;
    };
  }

  // True when root or an item under it (down to depth) holds the tree wanted: finds a version
  // wherever the runs put it.
  static bool Somewhere(const std::string& root, const TreeSnapshot& wanted, int depth = 5) {
    if (Snapshot(root) == wanted) return true;
    if (depth == 0) return false;
    for (const auto& name : ListFolder(root))
      if (Somewhere(root + "/" + name, wanted, depth - 1)) return true;
    return false;
  }

  // The first run stopped by arm, killed; then the fresh run. Checks both.
  // betweenRenames: the kill may fall between the two renames, when the install path is empty.
  void KillThenRunAgain(const std::function<void(const Round&)>& arm, const std::string& where,
                        bool betweenRenames = false) {
    SCOPED_TRACE(where);
    Round r;
    Arrange(r);
    const TreeSnapshot v1 = Snapshot(r.app), oldInstall = Snapshot(r.install);

    FileCopyUtils::SetExchangeAvailable(GetParam().exchange);
    arm(r);
    const pid_t first = RunUpdaterUntilStopped(r.words(r.update2, r.dir / "logs1"));
    FileCopyUtils::SetExchangeAvailable(true);
    ASSERT_GT(first, 0);
    kill(first, SIGKILL);
    EXPECT_EQ(WaitForChild(first), 128 + SIGKILL);
    // The update as the first run left it (a client build writes into it first).
    const TreeSnapshot v2 = Snapshot(r.update2);
    const TreeSnapshot atInstall = Snapshot(r.install);
    EXPECT_TRUE(atInstall == oldInstall || atInstall == v2 || (betweenRenames && atInstall.empty()))
        << "the install path is not whole";

    // At a separate install path, once the application has gone from its place, the fresh run
    // updates the one installed there.
    std::vector<std::string> words = Exists(r.app) ? r.words(r.update3, r.dir / "logs2")
                                                   : std::vector<std::string>{"--silent", "--log-dir", r.dir / "logs2", r.install, r.update3};
    words.insert(words.begin(), UpdaterExecutable());
    const ProgramResult second = RunProgram(words, {"HOME=" + r.dir.path()});
    EXPECT_EQ(second.exitCode, 0) << second.err
                                  << ::testing::PrintToString(ListFolder(r.dir.path()));
    // The update as the fresh run left it: a client build migrates into it before the copy.
    EXPECT_EQ(Snapshot(r.install), Snapshot(r.update3));
    EXPECT_EQ(ReadFile(r.install + "/Contents/version"), "v3\n");
    EXPECT_TRUE(Somewhere(r.dir.path(), v1)) << "the old application is lost";
    if (GetParam().scenario == Scenario::kSeparateInstall) {
      EXPECT_TRUE(Somewhere(r.dir.path(), oldInstall)) << "the folder at the install path is lost";
    }
    // Beside the application: only what the user had and the fresh run's own (nothing of the
    // killed run's staging or old copies: they went to the trash).
    std::vector<std::string> expected{".local", "App.app", "logs1", "logs2", "up2", "up3"};
    if (GetParam().scenario == Scenario::kClient) expected.insert(expected.begin() + 2, "client.json");
    if (GetParam().scenario == Scenario::kSeparateInstall) {
      // The application's old copies went to the trash; beside the install path, the new
      // application and the folders set aside there.
      // The folder that stood at the install path is never moved to the trash: it may stay
      // under the staging name it took by the exchange.
      for (const std::string& folder : {r.dir.path(), r.dir / "Apps"})
        for (const auto& name : ListFolder(folder))
          EXPECT_TRUE(name == ".local" || Exists(folder + "/" + name + "/precious") ||
                      (name.rfind("App_new-", 0) != 0 && name[0] != '.'))
              << name;
      return;
    }
    EXPECT_EQ(ListFolder(r.dir.path()), expected);
  }
};

TEST_P(KilledAtEachStep, ApplicationWholeAndNothingLost) {
  // How many operations a whole run counts.
  uint64_t operations = 0;
  {
    Round r;
    Arrange(r);
    FileCopyUtils::SetExchangeAvailable(GetParam().exchange);
    FileCopyUtils::ResetOperationCount();
    ASSERT_EQ(RunUpdaterInProcess(r.words(r.update2, r.dir / "logs1")), 0);
    operations = FileCopyUtils::GetOperationCount();
    FileCopyUtils::SetExchangeAvailable(true);
  }
  ASSERT_GT(operations, 5u);
  for (uint64_t k = 1; k <= operations; ++k)
    KillThenRunAgain([k](const Round&) { StopAtOperation(k); }, "before operation " + std::to_string(k));

  // Right after each rename that ends at the install path, the application's path or the old
  // copy's first temporary name.
  KillThenRunAgain([](const Round& r) { StopAfterRenameTo(r.install); }, "after the rename to the install path");
  // Without the exchange, the application's rename to its temporary name is the first of two
  // back to back: a run killed between them leaves the install path empty; the next run gives
  // the application its path back, then updates it.
  KillThenRunAgain([](const Round& r) { StopAfterRenameTo(r.dir / "App_old0001"); },
                   "after the rename to the temporary name",
                   !GetParam().exchange && GetParam().scenario != Scenario::kSeparateInstall);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledAtEachStep,
    ::testing::Values(StepCase{"PlainExchange", Scenario::kPlain, true},
                      StepCase{"PlainTwoRenames", Scenario::kPlain, false},
                      StepCase{"ClientExchange", Scenario::kClient, true},
                      StepCase{"SeparateInstallExchange", Scenario::kSeparateInstall, true},
                      StepCase{"SeparateInstallTwoRenames", Scenario::kSeparateInstall, false}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

}  // namespace
