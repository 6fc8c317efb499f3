// End-to-end updates on real folders: the swap, the trash, the restart, client builds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

class Update : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    BundleSpec oldSpec = Version("v1");
    oldSpec.startMarker = dir / "old-started";
    MakeBundle(app, oldSpec);
    BundleSpec newSpec = Version("v2");
    newSpec.startMarker = marker;
    MakeBundle(update, newSpec);
  }

  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), {"--silent", "--log-dir", logs});
    return RunUpdaterInProcess(words);
  }
  std::vector<std::string> Log() { return Messages(ReadLog(FindLogFile(logs))); }
  std::string Trash(const std::string& name) const { return dir / (".local/share/Trash/files/" + name); }

  TempDir dir;
  const std::string app = dir / "App.app";
  const std::string update = dir / "up/App.app";
  const std::string logs = dir / "logs";
  const std::string marker = dir / "new-started";
  const std::string clientInfo = dir / "client.json";
};

TEST_F(Update, PlainUpdateSwapsRestartsAndTrashesTheOldCopy) {
  TreeSnapshot before = Snapshot(app), wanted = Snapshot(update);
  const std::string params = dir / "it's a \"link\".TKlink";
  ASSERT_EQ(Run({"--restart-params", params, app, update}), 0);
  EXPECT_EQ(Snapshot(app), wanted);
  EXPECT_EQ(Snapshot(update), wanted);  // the update is copied, never moved
  EXPECT_EQ(Snapshot(Trash("App_old0001")), before);
  EXPECT_EQ(ReadFile(dir / ".local/share/Trash/info/App_old0001.trashinfo").substr(0, 19), "[Trash Info]\nPath=/");
  ASSERT_TRUE(WaitForFile(marker));
  EXPECT_EQ(ReadFile(marker), params + "\n");  // one argument, blanks and quotes unchanged
  EXPECT_FALSE(Exists(dir / "old-started"));
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{".local", "App.app", "logs", "new-started", "up"}));
}

TEST_F(Update, TemporaryNameTakesTheFirstFreeNumber) {
  std::filesystem::create_directories(dir / "App_old0001");
  WriteFile(dir / "App_old0002", "a file takes the name too");
  ASSERT_EQ(Run({app, update}), 0);
  EXPECT_EQ(ReadFile(Trash("App_old0003") + "/Contents/version"), "v1\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "App_old0001"));
}

TEST_F(Update, SeparateInstallPathIsMadeAndTheApplicationSetAside) {
  const std::string install = dir / "Applications/new/App.app";
  ASSERT_EQ(Run({"--install-path", install, app, update}), 0);
  EXPECT_EQ(Snapshot(install), Snapshot(update));
  EXPECT_FALSE(Exists(app));
  EXPECT_EQ(ReadFile(Trash("App_old0001") + "/Contents/version"), "v1\n");
}

TEST_F(Update, FolderAtTheInstallPathIsSetAsideNotDeleted) {
  const std::string install = dir / "Other/App.app";
  WriteFile(install + "/precious.txt", "keep me");
  ASSERT_EQ(Run({app, update, "--install-path", install}), 0);
  EXPECT_EQ(Snapshot(install), Snapshot(update));
  EXPECT_EQ(ReadFile(dir / "Other/App_old0001/precious.txt"), "keep me");
}

// A separate install path named as the application's temporary name would be: the application
// must take another name, or the new application at the install path would be the "old copy"
// that goes to the trash after the restart.
TEST_F(Update, InstallPathNamedAsTheApplicationsTemporaryName) {
  struct NameCase {
    const char* name;
    const char* taken;    // a folder beside the application that takes a temporary name, or ""
    const char* install;  // relative to the test folder; "alias" is a link to the test folder
  };
  ASSERT_EQ(symlink(".", (dir / "alias").c_str()), 0);
  BundleSpec oldSpec = Version("v1");
  oldSpec.startMarker = dir / "old-started";
  const TreeSnapshot oldApp = Snapshot(app), wanted = Snapshot(update);
  for (const NameCase& c : {NameCase{"the first free number", "", "App_old0001"},
                            NameCase{"the next free number", "App_old0001", "App_old0002"},
                            NameCase{"through a link to the folder", "", "alias/App_old0001"}}) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"App.app", "App_old0001", "App_old0002", ".local", "logs"})
      std::filesystem::remove_all(dir / name);
    MakeBundle(app, oldSpec);
    if (*c.taken) std::filesystem::create_directories(dir / c.taken);
    const std::string install = dir / c.install;
    EXPECT_EQ(Run({"--install-path", install, app, update}), 0)
        << ::testing::PrintToString(Log());
    EXPECT_EQ(Snapshot(install), wanted);
    EXPECT_FALSE(Exists(app));
    const std::vector<std::string> trashed = ListFolder(dir / ".local/share/Trash/files");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(Snapshot(Trash(trashed[0])), oldApp);
  }
}

TEST_F(Update, InstallPathInsideTheUpdateIsRefused) {
  TreeSnapshot before = Snapshot(dir.path());
  EXPECT_EQ(Run({"--install-path", update + "/Contents/X.app", app, update}), 2);
  TreeSnapshot after = Snapshot(dir.path());
  for (auto it = after.begin(); it != after.end();) it = it->first.rfind("logs", 0) == 0 ? after.erase(it) : std::next(it);
  EXPECT_EQ(after, before);
}

// An update folder that holds the application would hold the copy made beside it too.
TEST_F(Update, UpdateThatHoldsTheApplicationIsRefused) {
  TreeSnapshot before = Snapshot(dir.path());
  EXPECT_EQ(Run({app, dir.path()}), 2);
  std::vector<std::string> log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "ERROR TKUP The update and the application or install folder '" + app +
                          "/' lie one inside the other."),
            log.end())
      << ::testing::PrintToString(log);
  TreeSnapshot after = Snapshot(dir.path());
  for (auto it = after.begin(); it != after.end();) it = it->first.rfind("logs", 0) == 0 ? after.erase(it) : std::next(it);
  EXPECT_EQ(after, before);
}

// A client build whose update is the application, lies inside it or holds it: the customisation
// and the migration, which write into the update, would change the installed application (its
// link file, its executable's mode) before the swap refuses the pair. Nothing changes.
TEST_F(Update, ClientBuildWhoseUpdateOverlapsTheApplicationChangesNothing) {
  struct OverlapCase {
    const char* name;
    std::string update;
  };
  WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old link/>");
  std::filesystem::create_directories(app + "/Contents/ClientLocal");
  chmod((app + "/Contents/MacOS/App").c_str(), 0700);
  MakeBundle(app + "/Contents/Update.app", Version("v2"));
  WriteFile(clientInfo, R"({"ServerPlatform": "win", "BuildIPAdress": "new-server"})");
  for (const OverlapCase& c : {OverlapCase{"the application itself", app},
                               OverlapCase{"inside the application", app + "/Contents/Update.app"},
                               OverlapCase{"holding the application", dir.path()}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(logs);
    TreeSnapshot before = Snapshot(dir.path());
    before.erase("client.json");
    EXPECT_EQ(Run({"--client-info", clientInfo, app, c.update}), 2);
    std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "ERROR TKUP The update and the application or install folder '" + app +
                            "/' lie one inside the other."),
              log.end())
        << ::testing::PrintToString(log);
    TreeSnapshot after = Snapshot(dir.path());
    for (auto it = after.begin(); it != after.end();)
      it = it->first.rfind("logs", 0) == 0 || it->first == "client.json" ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);
  }
}

// The application path and the install path lead to one folder, one of them through a link:
// the install path, which is started, holds the new application and the link still leads to it.
TEST_F(Update, ApplicationAndInstallPathOneThroughALink) {
  struct LinkCase {
    const char* name;
    bool installIsTheLink;
  };
  for (const LinkCase& c : {LinkCase{"application path is the link", false},
                            LinkCase{"install path is the link", true}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir / "real/App.app", link = dir / "App.app";
    std::filesystem::remove_all(dir / "real");
    std::filesystem::remove_all(dir / ".local");
    std::filesystem::remove_all(link);
    MakeBundle(folder, Version("v1"));
    ASSERT_EQ(symlink("real/App.app", link.c_str()), 0);
    const TreeSnapshot before = Snapshot(folder), wanted = Snapshot(update);
    const std::string appWord = c.installIsTheLink ? folder : link;
    const std::string installWord = c.installIsTheLink ? link : folder;
    ASSERT_EQ(Run({"--install-path", installWord, appWord, update}), 0);
    EXPECT_EQ(Snapshot(folder), wanted);
    EXPECT_EQ(Snapshot(link), (TreeSnapshot{{"", "link -> real/App.app"}}));
    EXPECT_EQ(Snapshot(Trash("App_old0001")), before);
  }
}

TEST_F(Update, PropertyListFoundWithoutRegardToCase) {
  std::filesystem::rename(update + "/Contents/Info.plist", update + "/Contents/info.plist");
  chmod((update + "/Contents/MacOS/App").c_str(), 0644);
  WriteFile(clientInfo, R"({"ServerPlatform": "wIn"})");
  ASSERT_EQ(Run({"--client-info", clientInfo, app, update}), 0);
  struct stat st;
  ASSERT_EQ(stat((app + "/Contents/MacOS/App").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_TRUE(WaitForFile(marker));
}

struct ClientCase {
  const char* name;
  const char* clientInfo;
  bool oldLinkFile;
  const char* expectedLink;  // null: no link file in the installed application
  unsigned expectedMode;     // of the main executable, written 0644 in the update
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

class ClientBuild : public Update, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(ClientBuild, LinkFileAndExecutableMode) {
  const ClientCase& c = GetParam();
  chmod((update + "/Contents/MacOS/App").c_str(), 0644);
  const std::string link = "/Contents/Database/ZuruzirOdariv.TKlink";
  if (c.oldLinkFile) WriteFile(app + link, "<old link/>");
  WriteFile(clientInfo, c.clientInfo);
  ASSERT_EQ(Run({"--client-info", clientInfo, app, update}), 0) << ::testing::PrintToString(Log());
  if (c.expectedLink) {
    EXPECT_EQ(ReadFile(app + link), c.expectedLink);
  } else {
    EXPECT_FALSE(Exists(app + link));
  }
  struct stat st;
  ASSERT_EQ(stat((app + "/Contents/MacOS/App").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, c.expectedMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientBuild,
    ::testing::Values(
        ClientCase{"AddressPortAndName",
                   R"({"ServerPlatform": "mac", "BuildIPAdress": "10.1.2.3", "BuildIPPort": "19812", "PublishName": "Sales & <Co>"})",
                   false,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database_shortcut is_remote=\"true\" "
                   "server_database_name=\"Sales &amp; &lt;Co&gt;\" server_path=\"10.1.2.3:19812\"/>\n",
                   0644},
        ClientCase{"PortAsNumberIgnored", R"({"ServerPlatform": "WIN", "BuildIPAdress": "srv", "BuildIPPort": 19812})", false,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database_shortcut is_remote=\"true\" "
                   "server_database_name=\"\" server_path=\"srv\"/>\n",
                   0755},
        ClientCase{"NoAddressNoLinkFile", R"({"ServerPlatform": "Win"})", false, nullptr, 0755},
        ClientCase{"EmptyAddressNoLinkFile", R"({"ServerPlatform": "mac", "BuildIPAdress": "", "BuildIPPort": "19812"})",
                   false, nullptr, 0644},
        ClientCase{"EmptyPortIgnored", R"({"ServerPlatform": "mac", "BuildIPAdress": "srv", "BuildIPPort": ""})", false,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database_shortcut is_remote=\"true\" "
                   "server_database_name=\"\" server_path=\"srv\"/>\n",
                   0644},
        ClientCase{"OldLinkFileWins", R"({"ServerPlatform": "linux", "BuildIPAdress": "srv"})", true, "<old link/>", 0644}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

// A value the link file cannot carry (XML 1.0 has no way to write a zero, most other controls,
// U+FFFE or U+FFFF) is refused instead of being written as another value: the client would
// otherwise be sent to a server that the client-info file never named.
TEST_F(Update, ClientInfoValueTheLinkFileCannotCarryStopsTheUpdate) {
  const std::string link = "/Contents/Database/ZuruzirOdariv.TKlink";
  for (const char* info : {
           R"({"ServerPlatform": "mac", "BuildIPAdress": "srv\u0000.evil", "BuildIPPort": "19812"})",
           R"({"ServerPlatform": "mac", "BuildIPAdress": "srv", "BuildIPPort": "1\u00019812"})",
           R"({"ServerPlatform": "win", "BuildIPAdress": "srv", "PublishName": "Sales\u001bCo"})",
           R"({"ServerPlatform": "mac", "BuildIPAdress": "srv\uffff"})"}) {
    SCOPED_TRACE(info);
    WriteFile(update + link, "<shipped link/>");
    WriteFile(clientInfo, info);
    EXPECT_EQ(Run({"--client-info", clientInfo, app, update}), 2);
    EXPECT_EQ(ReadFile(update + link), "<shipped link/>");
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");
    std::vector<std::string> log = Log();
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) {
                             return line.find("holds a character that XML cannot carry") != std::string::npos;
                           }),
              log.end())
        << ::testing::PrintToString(log);
    std::filesystem::remove_all(logs);
  }
}

TEST_F(Update, ClientLocalIsEmptyInTheUpdateAndKeptWithTheOldCopy) {
  WriteFile(app + "/Contents/ClientLocal/cache.db", "user data");
  WriteFile(clientInfo, R"({"ServerPlatform": "mac"})");
  ASSERT_EQ(Run({"--client-info", clientInfo, app, update}), 0);
  EXPECT_TRUE(ListFolder(app + "/Contents/ClientLocal").empty());
  EXPECT_EQ(ReadFile(Trash("App_old0001") + "/Contents/ClientLocal/cache.db"), "user data");
}

TEST_F(Update, UpdateKeepsItsOwnClientLocal) {
  WriteFile(app + "/Contents/ClientLocal/cache.db", "user data");
  WriteFile(update + "/Contents/ClientLocal/shipped.txt", "shipped");
  WriteFile(clientInfo, R"({"ServerPlatform": "mac"})");
  ASSERT_EQ(Run({"--client-info", clientInfo, app, update}), 0);
  EXPECT_EQ(ListFolder(app + "/Contents/ClientLocal"), std::vector<std::string>{"shipped.txt"});
}

// A folder of the update that is a link leading out of it: the customisation and the migration
// change nothing where it leads (the update may come from anyone; the updater may run as root).
struct LinkOutCase {
  const char* name;
  const char* linked;  // the update's folder made a link to the folder "outside"
  const char* clientInfo;
  bool oldLinkFile;     // the application has a link file to migrate
  bool oldClientLocal;  // the application has a ClientLocal folder
  int exitCode;
};

void PrintTo(const LinkOutCase& c, std::ostream* os) { *os << c.name; }

class LinkOutOfTheUpdate : public Update, public ::testing::WithParamInterface<LinkOutCase> {};

TEST_P(LinkOutOfTheUpdate, NothingChangedWhereItLeads) {
  const LinkOutCase& c = GetParam();
  const std::string linked = update + "/" + c.linked, outside = dir / "outside";
  std::filesystem::create_directories(linked);
  std::filesystem::rename(linked, outside);
  ASSERT_EQ(symlink(outside.c_str(), linked.c_str()), 0);
  if (Exists(outside + "/App")) chmod((outside + "/App").c_str(), 0600);
  if (c.oldLinkFile) WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old link/>");
  if (c.oldClientLocal) WriteFile(app + "/Contents/ClientLocal/cache.db", "user data");
  WriteFile(clientInfo, c.clientInfo);
  const TreeSnapshot before = Snapshot(outside);
  EXPECT_EQ(Run({"--client-info", clientInfo, app, update}), c.exitCode) << ::testing::PrintToString(Log());
  EXPECT_EQ(Snapshot(outside), before);
  if (c.exitCode != 0) {
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkOutOfTheUpdate,
    ::testing::Values(
        LinkOutCase{"ExecutableModeLeftAlone", "Contents/MacOS", R"({"ServerPlatform": "win"})", false, false, 0},
        LinkOutCase{"ClientLinkFileRefused", "Contents/Database",
                    R"({"ServerPlatform": "mac", "BuildIPAdress": "srv"})", false, false, 2},
        LinkOutCase{"MigratedLinkFileRefused", "Contents/Database", R"({"ServerPlatform": "mac"})", true, false, 2},
        LinkOutCase{"ClientLocalRefused", "Contents", R"({"ServerPlatform": "mac"})", false, true, 2}),
    [](const ::testing::TestParamInfo<LinkOutCase>& info) { return std::string(info.param.name); });

TEST_F(Update, LinkInsideTheUpdateIsWrittenThrough) {
  std::filesystem::create_directories(update + "/Contents/Shared");
  ASSERT_EQ(symlink("Shared", (update + "/Contents/Database").c_str()), 0);
  WriteFile(app + "/Contents/Database/ZuruzirOdariv.TKlink", "<old link/>");
  WriteFile(clientInfo, R"({"ServerPlatform": "mac", "BuildIPAdress": "srv"})");
  ASSERT_EQ(Run({"--client-info", clientInfo, app, update}), 0) << ::testing::PrintToString(Log());
  EXPECT_EQ(ReadFile(app + "/Contents/Shared/ZuruzirOdariv.TKlink"), "<old link/>");
}

TEST_F(Update, ClientInfoFolderPathIsNoClientBuild) {
  WriteFile(app + "/Contents/ClientLocal/cache.db", "user data");
  ASSERT_EQ(Run({"--client-info", dir / "folder/", app, update}), 0);
  EXPECT_FALSE(Exists(app + "/Contents/ClientLocal"));
}

TEST_F(Update, ClientBuildWithoutPropertyListStopsBeforeTouchingTheApplication) {
  std::filesystem::remove(update + "/Contents/Info.plist");
  WriteFile(clientInfo, R"({"ServerPlatform": "win"})");
  EXPECT_EQ(Run({"--client-info", clientInfo, app, update}), 2);
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");
}

TEST_F(Update, UnsafeExecutableNameIsNeverStarted) {
  // The name leads out of the bundle to a script that would leave a mark when run.
  std::filesystem::remove_all(update);
  BundleSpec layout = Version("v2");
  layout.executable = "../../../escape.sh";
  MakeBundle(update, layout);
  WriteFile(dir / "escape.sh", "#!/bin/sh\ntouch '" + marker + "'\n", 0755);
  ASSERT_EQ(Run({app, update}), 0);  // the opener's status alone never fails the restart
  std::vector<std::string> log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "INFO TKUP Updated application restarted, returned 1"), log.end());
  EXPECT_FALSE(Exists(marker));
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
}

// The updater ignores a broken pipe (a caller that closed its end of our output) and an exceeded
// file-size limit (shown as a failed write) for its own run; ignored signals stay ignored across
// the start of a program, and the restarted application must not run with them ignored.
TEST_F(Update, RestartedApplicationDoesNotInheritTheSignalsTheUpdaterIgnores) {
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  WriteFile(update + "/Contents/MacOS/App",
            "#!/bin/sh\nsed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > '" + marker +
                ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n",
            0755);
  const ProgramResult r =
      RunProgram({UpdaterExecutable(), "--silent", "--log-dir", logs, app, update});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(WaitForFile(marker));
  const unsigned long long ignored = std::stoull(ReadFile(marker), nullptr, 16);
  for (int sig : {SIGPIPE, SIGXFSZ}) EXPECT_EQ((ignored >> (sig - 1)) & 1, 0u) << strsignal(sig);
}

TEST_F(Update, ApplicationThatFailsToRestartKeepsTheOldCopy) {
  EXPECT_EQ(RunUpdaterInProcessWithOpener({"--silent", "--log-dir", logs, app, update}, dir / "missing-opener"), 2);
  EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
  EXPECT_EQ(ReadFile(dir / "App_old0001/Contents/version"), "v1\n");
  EXPECT_FALSE(Exists(dir / ".local/share/Trash/files"));
}

}  // namespace
