// The update changed by another process while the updater copies it (a newer download renamed
// into its place, a file of it rewritten): the installed application is one version whole, and a
// run that copied a mixture of versions says it failed and leaves the old application in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "FileCopyUtils.h"
#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

struct ChangeCase {
  const char* name;
  // What the other process does to the update (dir is the test folder).
  std::function<void(const std::string& dir)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class UpdateChangedWhileCopied : public ::testing::TestWithParam<ChangeCase> {
 protected:
  struct Round {
    TempDir dir;
    std::string app = dir / "App.app", update = dir / "up/App.app";
    std::vector<std::string> words{"--silent", "--log-dir", dir / "logs", app, update};
  };

  void Arrange(Round& r) {
    setenv("HOME", r.dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    MakeBundle(r.app, Version("v1"));
    MakeBundle(r.update, Version("v2"));
    MakeBundle(r.dir / "next/App.app", Version("v3"));
  }
};

TEST_P(UpdateChangedWhileCopied, InstalledApplicationIsOneVersionWhole) {
  uint64_t operations = 0;
  {
    Round r;
    Arrange(r);
    FileCopyUtils::ResetOperationCount();
    ASSERT_EQ(RunUpdaterInProcess(r.words), 0);
    operations = FileCopyUtils::GetOperationCount();
  }
  ASSERT_GT(operations, 5u);
  int changeFound = 0;
  for (uint64_t k = 1; k <= operations; ++k) {
    SCOPED_TRACE("changed before operation " + std::to_string(k));
    Round r;
    Arrange(r);
    const TreeSnapshot v1 = Snapshot(r.app), v2 = Snapshot(r.update);
    StopAtOperation(k);
    const pid_t run = RunUpdaterUntilStopped(r.words);
    ASSERT_GT(run, 0);
    GetParam().change(r.dir.path());
    const TreeSnapshot changed = Snapshot(r.update);
    kill(run, SIGCONT);
    const int exitCode = WaitForChild(run);
    const TreeSnapshot installed = Snapshot(r.app);
    if (exitCode == 0) {
      EXPECT_TRUE(installed == v2 || installed == changed) << "a mixture of versions installed";
    } else {
      EXPECT_EQ(exitCode, 2);
      EXPECT_EQ(installed, v1) << "a failed run changed the application";
      const std::vector<std::string> log = Messages(ReadLog(FindLogFile(r.dir / "logs")));
      EXPECT_NE(std::find(log.begin(), log.end(),
                          "ERROR TKUP Up-to-date application install failed"),
                log.end());
      for (const std::string& line : log)
        if (line.find("the update changed while it was copied") != std::string::npos) ++changeFound;
    }
    for (const std::string& name : ListFolder(r.dir.path()))
      EXPECT_NE(name.rfind("App_", 0), 0u) << name << " left beside the application";
  }
  // Some runs copy items from before and after the change: the updater finds the change once the
  // copy is done, and says so.
  EXPECT_GT(changeFound, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateChangedWhileCopied,
    ::testing::Values(
        ChangeCase{"ReplacedByANewerDownload",
                   [](const std::string& dir) {
                     ASSERT_EQ(rename((dir + "/up").c_str(), (dir + "/up.old").c_str()), 0);
                     ASSERT_EQ(rename((dir + "/next").c_str(), (dir + "/up").c_str()), 0);
                   }},
        // A synchronising tool brings the update to the newer version file by file, each
        // written beside and renamed into place.
        ChangeCase{"FilesRenewedOneByOne",
                   [](const std::string& dir) {
                     for (const auto& [relative, kind] : Snapshot(dir + "/next/App.app")) {
                       if (kind.rfind("file", 0) != 0) continue;
                       const std::string to = dir + "/up/App.app/" + relative;
                       WriteFile(to + ".part", ReadFile(dir + "/next/App.app/" + relative),
                                 static_cast<unsigned>(std::stoul(kind.substr(5, 4), nullptr, 8)));
                       ASSERT_EQ(rename((to + ".part").c_str(), to.c_str()), 0);
                     }
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
