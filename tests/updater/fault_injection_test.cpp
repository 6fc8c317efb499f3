// Every file operation of the swap and the migration made to fail in turn: after each run the
// install path holds the old or the new application, complete, and the exit code and the log
// say which. Real refusals of the file system (a size limit, unreadable items, a folder that
// cannot be written) keep the old application, and the log names the file and the reason.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "FileCopyUtils.h"
#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

enum class Scenario { kPlain, kClient, kSeparateInstall };

struct FaultCase {
  const char* name;
  Scenario scenario;
  bool exchange;  // whether the file system offers the one-step exchange
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultInjection : public ::testing::TestWithParam<FaultCase> {
 protected:
  void TearDown() override {
    FileCopyUtils::SetFailingOperation(0);
    FileCopyUtils::SetExchangeAvailable(true);
  }

  struct Outcome {
    int exitCode;
    std::vector<std::string> log;
    uint64_t operations;
  };

  // One run on fresh folders, failing operation k (0: none); checks the folders afterwards.
  Outcome RunOnce(uint64_t k) {
    const FaultCase& c = GetParam();
    TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    const std::string app = dir / "App.app", update = dir / "up/App.app", logs = dir / "logs";
    const std::string install = c.scenario == Scenario::kSeparateInstall ? dir / "Apps/App.app" : app;
    BundleSpec oldSpec = Version("v1"), newSpec = Version("v2");
    oldSpec.extraFiles = newSpec.extraFiles = 2;
    MakeBundle(app, oldSpec);
    MakeBundle(update, newSpec);
    std::vector<std::string> words{"--silent", "--log-dir", logs, app, update};
    if (c.scenario == Scenario::kClient) {
      WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old link/>");
      WriteFile(app + "/Contents/ClientLocal/data", "user data");
      WriteFile(dir / "client.json", R"({"ServerPlatform": "mac"})");
      words.insert(words.begin(), {"--client-info", dir / "client.json"});
    }
    if (c.scenario == Scenario::kSeparateInstall) {
      WriteFile(install + "/precious", "keep me");
      words.insert(words.begin(), {"--install-path", install});
    }
    const TreeSnapshot oldApp = Snapshot(app), oldInstall = Snapshot(install);
    const TreeSnapshot originalUpdate = Snapshot(update);

    FileCopyUtils::SetExchangeAvailable(c.exchange);
    FileCopyUtils::ResetOperationCount();
    FileCopyUtils::SetFailingOperation(k);
    Outcome outcome;
    outcome.exitCode = RunUpdaterInProcess(words);
    outcome.operations = FileCopyUtils::GetOperationCount();
    FileCopyUtils::SetFailingOperation(0);
    outcome.log = Messages(ReadLog(FindLogFile(logs)));
    auto logged = [&](const std::string& line) {
      return std::find(outcome.log.begin(), outcome.log.end(), line) != outcome.log.end();
    };

    if (outcome.exitCode == 0) {
      // The new application, complete, at the install path; the old one in the trash.
      EXPECT_EQ(Snapshot(install), Snapshot(update)) << "k=" << k;
      EXPECT_EQ(Snapshot(dir / ".local/share/Trash/files/App_old0001").count("Contents/version"), 1u) << "k=" << k;
      EXPECT_EQ(outcome.log.back(), "INFO TKUP Update successful - <DT>");
      if (c.scenario == Scenario::kSeparateInstall) {
        EXPECT_EQ(ReadFile(dir / "Apps/App_old0001/precious"), "keep me") << "k=" << k;
      }
    } else {
      // The old application, byte for byte, where it was; nothing left beside it.
      EXPECT_EQ(outcome.exitCode, 2) << "k=" << k;
      EXPECT_EQ(Snapshot(app), oldApp) << "k=" << k;
      EXPECT_EQ(Snapshot(install), oldInstall) << "k=" << k;
      EXPECT_EQ(outcome.log.back(), "INFO TKUP Update failed - <DT>");
      bool installFailed = logged("ERROR TKUP Up-to-date application install failed");
      bool migrationFailed = c.scenario == Scenario::kClient && !logged(
          "INFO TKUP Proceeding with up-to-date application install...");
      EXPECT_TRUE(installFailed || migrationFailed) << "k=" << k << ::testing::PrintToString(outcome.log);
      std::vector<std::string> expected{"App.app", "logs", "up"};
      if (c.scenario == Scenario::kSeparateInstall) expected.insert(expected.begin() + 1, "Apps");
      if (c.scenario == Scenario::kClient) expected.insert(expected.begin() + 1, "client.json");
      EXPECT_EQ(ListFolder(dir.path()), expected) << "k=" << k;
      if (c.scenario == Scenario::kSeparateInstall) {
        EXPECT_EQ(ListFolder(dir / "Apps"), std::vector<std::string>{"App.app"}) << "k=" << k;
      }
    }
    if (c.scenario != Scenario::kClient) {
      EXPECT_EQ(Snapshot(update), originalUpdate) << "k=" << k;
    }
    return outcome;
  }
};

TEST_P(FaultInjection, EveryOperationFailsInTurn) {
  Outcome clean = RunOnce(0);
  ASSERT_EQ(clean.exitCode, 0) << ::testing::PrintToString(clean.log);
  ASSERT_GT(clean.operations, 10u);
  for (uint64_t k = 1; k <= clean.operations; ++k) {
    Outcome faulty = RunOnce(k);
    EXPECT_EQ(faulty.exitCode, 2) << "k=" << k;  // each counted operation matters
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultInjection,
    ::testing::Values(FaultCase{"PlainExchange", Scenario::kPlain, true},
                      FaultCase{"PlainTwoRenames", Scenario::kPlain, false},
                      FaultCase{"ClientExchange", Scenario::kClient, true},
                      FaultCase{"ClientTwoRenames", Scenario::kClient, false},
                      FaultCase{"SeparateInstallExchange", Scenario::kSeparateInstall, true},
                      FaultCase{"SeparateInstallTwoRenames", Scenario::kSeparateInstall, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Runs of the program on real folders that the system refuses to read or write. Where the test
// runs as root, the program runs without the capabilities that let root pass permission bits.
struct SystemFaultCase {
  const char* name;
  const char* appFolder;  // the folder, inside the test's, that holds the application
  std::function<void(const std::string& app, const std::string& update)> arrange;
  const char* limit;  // an option of prlimit, or null
  std::function<std::string(const std::string& app, const std::string& update)> errorLine;
};

void PrintTo(const SystemFaultCase& c, std::ostream* os) { *os << c.name; }

class SystemFaults : public ::testing::TestWithParam<SystemFaultCase> {};

// The staging folder's name ends in six characters of its own: written XXXXXX.
std::string WithoutStagingName(std::string line) {
  const size_t at = line.find("_new-");
  if (at != std::string::npos && at + 11 < line.size() && line[at + 11] == '/')
    line.replace(at + 5, 6, "XXXXXX");
  return line;
}

TEST_P(SystemFaults, OldApplicationKeptAndTheLogNamesFileAndReason) {
  const SystemFaultCase& c = GetParam();
  if (geteuid() == 0 && !Exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is missing";
  if (c.limit && !Exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is missing";
  TempDir dir;
  const std::string folder = dir / c.appFolder, app = folder + "/App.app";
  const std::string update = dir / "up/App.app", logs = dir / "logs";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  c.arrange(app, update);
  const TreeSnapshot oldApp = Snapshot(app);

  std::vector<std::string> words = WherePermissionsApply();
  if (c.limit) words.insert(words.end(), {"/usr/bin/prlimit", c.limit, "--"});
  words.insert(words.end(), {UpdaterExecutable(), "--silent", "--log-dir", logs, app, update});
  ProgramResult r = RunProgram(words, {"HOME=" + dir.path()});
  RunProgram({"/bin/chmod", "-R", "u+rwX", dir.path()});  // so that the folder can be removed

  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(Snapshot(app), oldApp);
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"App.app"});
  std::vector<std::string> log;
  for (const auto& line : Messages(ReadLog(FindLogFile(logs))))
    log.push_back(WithoutStagingName(line));
  const std::string expected = c.errorLine(app, update);
  EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end())
      << expected << "\n" << ::testing::PrintToString(log);
}

std::string CopyError(const std::string& app, const std::string& update, const std::string& cause) {
  return "ERROR TKUP The update '" + update + "/' could not be copied to '" + app + "/' (" + cause +
         ").";
}

// The names of the folder's items in the order the system lists them.
std::vector<std::string> ListingOrder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* entry = readdir(d))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    closedir(d);
  }
  return names;
}

// In the update's folder Contents/Z: a read-only folder that the copy lists first, then a pipe,
// which the copy refuses after it has made the read-only copy of the folder.
void ReadOnlyFolderThenPipe(const std::string& update) {
  const std::string z = update + "/Contents/Z";
  std::filesystem::create_directories(z + "/a");
  ASSERT_EQ(mkfifo((z + "/b").c_str(), 0644), 0);
  if (ListingOrder(z).front() != "a") {  // the names keep their places: swap what they hold
    std::filesystem::rename(z + "/a", z + "/c");
    std::filesystem::rename(z + "/b", z + "/a");
    std::filesystem::rename(z + "/c", z + "/b");
  }
  const std::string folder = z + "/" + ListingOrder(z).front();
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the listing order changed";
  WriteFile(folder + "/inner/data.txt", "data");
  chmod((folder + "/inner").c_str(), 0555);
  chmod(folder.c_str(), 0555);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemFaults,
    ::testing::Values(
        // The file-size limit stops the copy of a large file half-way, as a full disk would.
        SystemFaultCase{
            "FileSizeLimit", "apps",
            [](const std::string&, const std::string& update) {
              WriteFile(update + "/Contents/Resources/big.bin", std::string(256 * 1024, 'x'));
            },
            "--fsize=65536",
            [](const std::string& app, const std::string& update) {
              const std::string parent = app.substr(0, app.rfind('/'));
              return CopyError(app, update,
                               "'" + parent + "/App_new-XXXXXX/Contents/Resources/big.bin'"
                                              ": File too large");
            }},
        SystemFaultCase{
            "UnreadableFile", "apps",
            [](const std::string&, const std::string& update) {
              WriteFile(update + "/Contents/Resources/secret.bin", "secret", 0000);
            },
            nullptr,
            [](const std::string& app, const std::string& update) {
              return CopyError(app, update,
                               "'" + update + "/Contents/Resources/secret.bin': Permission denied");
            }},
        SystemFaultCase{
            "UnreadableFolder", "apps",
            [](const std::string&, const std::string& update) {
              std::filesystem::create_directories(update + "/Contents/Private");
              chmod((update + "/Contents/Private").c_str(), 0000);
            },
            nullptr,
            [](const std::string& app, const std::string& update) {
              return CopyError(app, update, "'" + update + "/Contents/Private': Permission denied");
            }},
        // The roll-back deletes the part of the copy made, read-only folders and all.
        SystemFaultCase{
            "ReadOnlyFolderCopiedBeforeTheFailure", "apps",
            [](const std::string&, const std::string& update) { ReadOnlyFolderThenPipe(update); },
            nullptr,
            [](const std::string& app, const std::string& update) {
              const std::string pipe = update + "/Contents/Z/" + ListingOrder(update + "/Contents/Z").back();
              return CopyError(app, update, "'" + pipe + "': Operation not supported");
            }},
        // The folder that holds the application cannot be written: the error names it.
        SystemFaultCase{
            "ReadOnlyParent", "readonly",
            [](const std::string& app, const std::string&) {
              chmod(app.substr(0, app.rfind('/')).c_str(), 0555);
            },
            nullptr,
            [](const std::string& app, const std::string&) {
              const std::string parent = app.substr(0, app.rfind('/'));
              return "ERROR TKUP The application '" + app + "/' could not be renamed to '" +
                     parent + "/App_old0001/' ('" + parent + "/': Permission denied).";
            }}),
    [](const ::testing::TestParamInfo<SystemFaultCase>& info) {
      return std::string(info.param.name);
    });

// Another process puts a folder at the install path between the two renames of the swap: the
// second rename and the roll-back's rename of the application back to its path both fail. The
// application stays whole under its temporary name, and the log says where it is.
std::string gBlockedPath;

void PutFolderAtTheInstallPath(const char*, const qorn::VFilePath&, const qorn::VFilePath& to) {
  if (to.GetPathNoSlash().size() > 8 &&
      to.GetPathNoSlash().compare(to.GetPathNoSlash().size() - 8, 8, "_old0001") == 0)
    WriteFile(gBlockedPath + "/other", "another process's");
}

TEST(RollBackFails, LogSaysWhereTheApplicationStays) {
  TempDir dir;
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const std::string app = dir / "App.app", update = dir / "up/App.app", logs = dir / "logs";
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  const TreeSnapshot v1 = Snapshot(app);
  gBlockedPath = app;
  FileCopyUtils::SetExchangeAvailable(false);
  FileCopyUtils::SetRenameObserver(&PutFolderAtTheInstallPath);
  const int exitCode = RunUpdaterInProcess({"--silent", "--log-dir", logs, app, update});
  FileCopyUtils::SetRenameObserver(nullptr);
  FileCopyUtils::SetExchangeAvailable(true);

  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(Snapshot(dir / "App_old0001"), v1);
  EXPECT_EQ(ReadFile(app + "/other"), "another process's");
  const std::vector<std::string> log = Messages(ReadLog(FindLogFile(logs)));
  const std::string line = "ERROR TKUP The roll-back could not put back what stood at '" + app + "/': it stays at '" +
                           dir / "App_old0001/'";
  EXPECT_NE(std::find(log.begin(), log.end(), line), log.end())
      << line << "\n" << ::testing::PrintToString(log);
}

}  // namespace
