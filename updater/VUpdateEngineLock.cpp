// The lock beside the install path: taking it (waiting for another updater), what the run that
// held it before left behind, and which update the waiting run replaces.
#include "FileCopyUtils.h"
#include "ItemIdentity.h"
#include "Logging.h"
#include "MacUtils.h"
#include "TempFolderNames.h"
#include "VUpdateEngine.h"
#include "qorn/VSystem.h"

using qorn::VFilePath;

namespace {

constexpr int32_t kLockPollIntervalMs = 50;

// The record of the kind in the run's records, or null.
const InstallRecord* Find(const std::vector<InstallRecord>& records, InstallRecord::Kind kind) {
  for (const InstallRecord& record : records)
    if (record.kind == kind) return &record;
  return nullptr;
}

// True when the run of the records put its copy at the install path and it is still there.
bool CopyInstalled(const std::vector<InstallRecord>& records, const VFilePath& installPath) {
  const InstallRecord* copy = Find(records, InstallRecord::Kind::kCopy);
  return copy && copy->path == installPath && Holds(installPath, copy->item);
}

// True when the staging folder of the run of the records holds what that run may move to the
// trash: a part of its copy, its whole copy, or (once the copy took the install path by an
// exchange of names) the application it recorded as its old copy. After an exchange at a
// separate install path, it holds the folder that stood there, which is never moved.
bool StagingHoldsOwnItem(const std::vector<InstallRecord>& records, const VFilePath& staging) {
  const InstallRecord* copy = Find(records, InstallRecord::Kind::kCopy);
  if (!copy || Holds(staging, copy->item)) return true;
  for (const InstallRecord& record : records)
    if (record.kind == InstallRecord::Kind::kOldCopy && Holds(staging, record.item)) return true;
  return false;
}

// The bundle's version text ("CFBundleShortVersionString", else "CFBundleVersion").
qorn::VString BundleVersion(const VFilePath& bundle) {
  qorn::VString version("unknown");
  CFPropertyListRef list = MacUtils::LoadInfoPlist(bundle);
  for (const char* name : {"CFBundleShortVersionString", "CFBundleVersion"}) {
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    qorn::VString text;
    const bool found = MacUtils::GetKeyValueFromBundle(list, key, text);
    CFRelease(key);
    if (found && !text.IsEmpty()) {
      version = text;
      break;
    }
  }
  MacUtils::CloseInfoPList(list);
  return version;
}

}  // namespace

bool VUpdateEngine::_LockInstallPath(const VFilePath& installPath, bool* timedOut, bool* waited,
                                     qorn::FileSystemFailure* failure) {
  *timedOut = false;
  *waited = false;
  InstallLock::State state = fInstallLock.TryAcquire(installPath, failure);
  if (state != InstallLock::State::kBusy) return state == InstallLock::State::kHeld;
  *waited = true;
  qorn::VString path(installPath.GetPath());
  LogInfo("Waiting for another update of '%S' to finish", &path);
  const uint32_t start = qorn::VSystem::GetCurrentTime();
  for (;;) {
    qorn::VTask::Sleep(kLockPollIntervalMs);
    state = fInstallLock.TryAcquire(installPath, failure);
    if (state == InstallLock::State::kHeld) {
      LogInfo("The other update of '%S' has finished. Proceeding.", &path);
      return true;
    }
    if (state == InstallLock::State::kFailed) return false;
    if (static_cast<uint32_t>(qorn::VSystem::GetCurrentTime() - start) > fMaxWaitMs) {
      LogError("Another update of '%S' is still running after maximum wait time. Giving up.",
               &path);
      *timedOut = true;
      return false;
    }
  }
}

void VUpdateEngine::_TrashLeftoversOfKilledRun(const VFilePath& installPath) {
  if (!fInstallLock.PreviousHolderDied()) return;
  // With nothing at the install path, that run was killed between its two renames: its old copy
  // is the application, and everything it left stays where it is.
  if (!ItemExists(installPath)) return;
  const std::vector<InstallRecord>& records = fInstallLock.PreviousHolder();
  // Its old copy is a leftover only once its own copy had taken the install path.
  const bool copyInstalled = CopyInstalled(records, installPath);
  const InstallRecord* application = Find(records, InstallRecord::Kind::kApplication);
  for (const InstallRecord& record : records) {
    bool leftover = false;
    if (record.kind == InstallRecord::Kind::kStaging) {
      leftover = IsStagingFolderOf(record.path, installPath) && StagingHoldsOwnItem(records, record.path);
    } else if (record.kind == InstallRecord::Kind::kOldCopy) {
      leftover = copyInstalled && application && IsTempFolderOf(record.path, application->path) &&
                 Holds(record.path, record.item);
    }
    if (!leftover || !IsFolderItself(record.path)) continue;
    qorn::VString path(record.path.GetPath());
    // As a finished run moves its old copy: to the trash, whatever that answers.
    if (qorn::VFolder(record.path).MoveToTrash() == qorn::VE_OK) {
      LogInfo("Moved '%S', left by an update that did not finish, to the trash", &path);
    } else {
      LogInfo("'%S', left by an update that did not finish, could not be moved to the trash",
              &path);
    }
  }
}

void VUpdateEngine::_PutBackApplicationOfKilledRun() {
  // Only a lock file that is there already can hold a killed run's records: none is made here.
  if (!ItemExists(InstallLock::LockFilePath(fInstallPath))) return;
  if (fInstallLock.TryAcquire(fInstallPath, nullptr) != InstallLock::State::kHeld) return;
  const std::vector<InstallRecord>& records = fInstallLock.PreviousHolder();
  if (records.empty()) {
    fInstallLock.Release();  // a lock file with nothing in it, made by the try itself
    return;
  }
  const InstallRecord* application = Find(records, InstallRecord::Kind::kApplication);
  const InstallRecord* copy = Find(records, InstallRecord::Kind::kCopy);
  // Once that run's copy had taken the install path, its application set aside is its old copy,
  // which goes to the trash as any replaced application does.
  if (fInstallLock.PreviousHolderDied() && !ItemExists(fAppPath) && application &&
      application->path == fAppPath && copy && copy->path == fInstallPath.AsFolder() &&
      !Holds(fInstallPath, copy->item)) {
    // The name that holds the very folder that run set aside.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      if (it->kind != InstallRecord::Kind::kOldCopy || !IsTempFolderOf(it->path, fAppPath) ||
          !Holds(it->path, it->item) || !IsFolderItself(it->path))
        continue;
      qorn::VString from(it->path.GetPath()), to(fAppPath.GetPath());
      if (FileCopyUtils::RenameNoReplace(it->path, fAppPath) == qorn::VE_OK) {
        LogInfo("Put '%S', which an update that did not finish had set aside, back at '%S'",
                &from, &to);
      } else {
        LogError("'%S', which an update that did not finish had set aside, could not be put "
                 "back at '%S'",
                 &from, &to);
      }
      break;
    }
  }
  fInstallLock.LetGo();
}

void VUpdateEngine::_LogUpdateReplaced(const VFilePath& installPath) {
  const std::vector<InstallRecord>& records = fInstallLock.PreviousHolder();
  const InstallRecord* update = Find(records, InstallRecord::Kind::kUpdate);
  if (!update || !CopyInstalled(records, installPath)) return;
  qorn::VString version = BundleVersion(installPath);
  qorn::VString from(update->path.GetPath());
  LogInfo("Replacing version '%S' that another update installed from '%S' while this one waited",
          &version, &from);
}
