// Updates run by one user after a run of another user (root) beside the same application.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>

#include "InstallJournal.h"
#include "ItemIdentity.h"
#include "UpdaterTestSupport.h"

using namespace updater_test;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// The words that run a program as kOtherUser, without root's capabilities.
std::vector<std::string> AsOtherUser() {
  return {"/usr/bin/setpriv", "--reuid=" + std::to_string(kOtherUser),
          "--regid=" + std::to_string(kOtherUser), "--clear-groups", "--"};
}

// A lock file that a run of root leaves when it is killed: owned by root, mode 0644, so the
// application's owner cannot write it. Nobody holds it, so it guards nothing: a later run of the
// owner replaces it, with the killed run's records: what that run left is cleaned up as after a
// killed run of the owner's. While a run of root still holds it, the owner's run waits for it,
// then gives up without touching it.
struct RootLockCase {
  const char* name;
  bool records;     // the records of a killed run in it (a part of its copy left), else empty
  bool setAside;    // that run was killed between its renames: the application at App_old0001
  bool heldByRoot;  // a run of root holds it while the owner's run starts
};

void PrintTo(const RootLockCase& c, std::ostream* os) { *os << c.name; }

class LockFileOfRoot : public ::testing::TestWithParam<RootLockCase> {};

TEST_P(LockFileOfRoot, GuardsOnlyWhileHeld) {
  const RootLockCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "leaving a lock file of root needs root";
  if (!Exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is missing";
  std::vector<std::string> probe = AsOtherUser();
  probe.insert(probe.end(), {"/bin/test", "-x", UpdaterExecutable()});
  if (RunProgram(probe).exitCode != 0)
    GTEST_SKIP() << "user " << kOtherUser << " cannot run the built updater where it is";
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  const std::string apps = dir / "apps", app = apps + "/App.app", update = dir / "up/App.app";
  const std::string lock = apps + "/.App.app.update-lock", home = dir / "home";
  const std::string staging = apps + "/App_new-Ab12Cd";  // a part of the killed run's copy
  MakeBundle(app, Version("v1"));
  MakeBundle(update, Version("v2"));
  if (c.records) WriteFile(staging + "/Contents/version", "v2\n");
  if (c.setAside) std::filesystem::rename(app, apps + "/App_old0001");
  std::filesystem::create_directories(home);
  for (const std::string& owned : {apps, home})
    RunProgram({"/bin/chown", "-R", std::to_string(kOtherUser) + ":" + std::to_string(kOtherUser), owned});

  std::string records;
  if (c.records) {
    using Kind = InstallRecord::Kind;
    const auto folder = [](const std::string& path) { return qorn::VFilePath::FolderFromPosix(path); };
    records = FormatInstallRecord({Kind::kUpdate, folder(update), {}}) +
              FormatInstallRecord({Kind::kApplication, folder(app), {}}) +
              FormatInstallRecord({Kind::kStaging, folder(staging), {}});
    if (c.setAside)
      records += FormatInstallRecord({Kind::kCopy, folder(app), IdentityOf(folder(staging))}) +
                 FormatInstallRecord({Kind::kOldCopy, folder(apps + "/App_old0001"),
                                      IdentityOf(folder(apps + "/App_old0001"))});
  }
  WriteFile(lock, records, 0644);
  int held = -1;
  if (c.heldByRoot) {
    held = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
  }

  std::vector<std::string> words = AsOtherUser();
  words.insert(words.end(), {UpdaterExecutable(), "--silent", app, update});
  // The old copy goes to the trash in the owner's home.
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const ProgramResult r = RunProgram(words, {"TK_UPDATER_TEST_MAX_WAIT_MS=300"});
  if (held >= 0) close(held);

  if (c.heldByRoot) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v1\n");
    EXPECT_EQ(ReadFile(lock), records);
  } else {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(app + "/Contents/version"), "v2\n");
    EXPECT_FALSE(Exists(lock));
  }
  // The killed run's staging folder goes to the trash with the old copy once the lock is taken.
  std::vector<std::string> beside{"App.app"};
  if (c.heldByRoot) beside = {".App.app.update-lock", "App.app", "App_new-Ab12Cd"};
  EXPECT_EQ(ListFolder(apps), beside);
  EXPECT_EQ(ListFolder(home + "/.local/share/Trash/files").size(), c.heldByRoot ? 0u : c.records ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockFileOfRoot,
    ::testing::Values(RootLockCase{"Empty", false, false, false},
                      RootLockCase{"WithTheRecordsOfAKilledRun", true, false, false},
                      RootLockCase{"OfARunKilledBetweenItsRenames", true, true, false},
                      RootLockCase{"HeldByARunOfRoot", true, false, true}),
    [](const ::testing::TestParamInfo<RootLockCase>& info) { return std::string(info.param.name); });

}  // namespace
