// The swap of the installed application for a copy of the update.
//
// How it works:
// 1. The folder that is to hold the install path is made when missing, and the lock beside the
//    install path is taken (InstallLock): a second updater of the same application waits here,
//    at most as long as for its caller, until the first one has its old copy in the trash. The
//    holder moves to the trash what a run that held the lock before and was killed left beside
//    the application, and writes its own steps into the lock file before it takes them, so that
//    a later run can do the same for it (InstallJournal).
// 2. The update is copied as a staging folder beside the install path whose name belongs to
//    this run alone (`<name>_new-XXXXXX`, made as mkdtemp makes it), and flushed to the disk.
//    When anything in the update changed while it was copied, the copy is refused.
// 3. The copy takes the install path by renames: one exchange of names where the file system
//    offers it, else two renames back to back, everything they need prepared before the first
//    (the install path is empty for the time of the second). With the exchange the install
//    path holds a complete application at every moment.
// 4. What stood at the install path takes a temporary name `<name>_old<n>`, the first free
//    number, claimed by a rename that never replaces: when another process takes that name
//    first, the next number is tried.
// A failure undoes the steps taken, in reverse order, and deletes only what this run created. A
// step that put this run's copy somewhere is undone only while that path still holds the copy
// (same device and inode), so a roll-back never moves an application another run installed.
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "FileCopyUtils.h"
#include "FolderOverlap.h"
#include "ItemIdentity.h"
#include "Logging.h"
#include "TempFolderNames.h"
#include "TreeStamp.h"
#include "VUpdateEngine.h"
#include "VUpdateEngineError.h"

using qorn::FileSystemFailure;
using qorn::VError;
using qorn::VFilePath;

namespace {

// Gives something the first free temporary name of path (prefix "old"): claim renames it to the
// name it is handed without replacing anything there; when another process takes that name
// first, the next one is tried. A name that leads to reserved (when given) is never handed out.
// out is the name claimed, or the last one tried.
VError ClaimTempPath(const VFilePath& path, VFilePath& out, FileSystemFailure* failure,
                     const std::function<VError(const VFilePath&)>& claim,
                     const VFilePath* reserved = nullptr) {
  for (int attempt = 0; attempt < 9999; ++attempt) {
    if (!NextFreeTempPath(path, out, "old", reserved)) {
      *failure = {out.GetPath(), EEXIST};
      return qorn::VE_FS_CANNOT_RENAME;
    }
    const VError e = claim(out);
    const bool nameTaken = (failure->systemError == EEXIST || failure->systemError == ENOTEMPTY) &&
                           failure->path == out.GetPath();
    if (!e || !nameTaken) return e;
  }
  return qorn::VE_FS_CANNOT_RENAME;
}

// Renames from to the first free temporary name of path that does not lead to reserved (when
// given); the name is recorded as the old copy's (with the identity of what is renamed) before
// each try when journal is given.
VError RenameToTempPath(const VFilePath& from, const VFilePath& path, VFilePath& out,
                        FileSystemFailure* failure, InstallLock* journal,
                        const VFilePath* reserved = nullptr) {
  const ItemId item = IdentityOf(from);
  return ClaimTempPath(
      path, out, failure,
      [&](const VFilePath& name) {
        if (journal) journal->Record({InstallRecord::Kind::kOldCopy, name, item});
        return FileCopyUtils::RenameNoReplace(from, name, failure);
      },
      reserved);
}

// Gives what was set aside at temp (the application, or a folder that stood at a separate
// install path) its path back; when that fails (another process took the path meanwhile), it
// stays whole where it is, and the log says where.
void PutBack(const VFilePath& temp, const VFilePath& path) {
  if (FileCopyUtils::RenameNoReplace(temp, path) == qorn::VE_OK) return;
  qorn::VString at(path.GetPath()), stays(temp.GetPath());
  LogError("The roll-back could not put back what stood at '%S': it stays at '%S'", &at, &stays);
}

// Steps to undo, run in reverse order.
class UndoList {
 public:
  void Add(std::function<void()> step) { fSteps.push_back(std::move(step)); }
  void Run() {
    for (auto it = fSteps.rbegin(); it != fSteps.rend(); ++it) (*it)();
    fSteps.clear();
  }

 private:
  std::vector<std::function<void()>> fSteps;
};

// Undoes the move of this run's copy (the item copy) from `from` to `at`, while `at` still
// holds it; otherwise leaves `at` as it is and says so.
void TakeBackCopy(const VFilePath& at, const VFilePath& from, const ItemId& copy, bool exchanged) {
  if (!Holds(at, copy)) {
    qorn::VString path(at.GetPath());
    LogError("'%S' no longer holds this update's copy: the roll-back leaves it as it is", &path);
    return;
  }
  if (exchanged) {
    FileCopyUtils::Exchange(from, at);
  } else {
    FileCopyUtils::RenameNoReplace(at, from);
  }
}

// Puts the staged copy (the item copy) at destination. What stood there (when occupied) takes a
// temporary name beside destination, given in aside; its names are recorded as the old copy's
// when journal is given. On success the undo steps restore the former state.
VError PlaceStagedCopy(const VFilePath& staged, const ItemId& copy, const VFilePath& destination,
                       bool occupied, VFilePath& aside, UndoList& undo, FileSystemFailure* failure,
                       InstallLock* journal) {
  if (!occupied) {
    if (VError e = FileCopyUtils::RenameNoReplace(staged, destination, failure)) return e;
    undo.Add([=] { TakeBackCopy(destination, staged, copy, false); });
    return qorn::VE_OK;
  }
  // After the exchange the staging name holds the former item until it takes its temporary
  // name: recorded first, so that a run killed in between leaves it to the next run's trash.
  if (journal) journal->Record({InstallRecord::Kind::kOldCopy, staged, IdentityOf(destination)});
  switch (FileCopyUtils::Exchange(staged, destination, failure)) {
    case FileCopyUtils::ExchangeResult::kDone: {
      undo.Add([=] { TakeBackCopy(destination, staged, copy, true); });
      // The staging name now holds the former item: give it its temporary name.
      if (VError e = RenameToTempPath(staged, destination, aside, failure, journal)) return e;
      const VFilePath claimed = aside;
      // The former item goes back only to be exchanged back: otherwise it keeps its name.
      undo.Add([=] {
        if (Holds(destination, copy)) FileCopyUtils::RenameNoReplace(claimed, staged);
      });
      return qorn::VE_OK;
    }
    case FileCopyUtils::ExchangeResult::kUnsupported: {
      // Two renames back to back: the temporary name is found and recorded first, so that the
      // path is empty only for the time of the second rename.
      const ItemId former = IdentityOf(destination);
      int renamed = 0;
      const VError e = ClaimTempPath(destination, aside, failure, [&](const VFilePath& name) {
        if (journal) journal->Record({InstallRecord::Kind::kOldCopy, name, former});
        return FileCopyUtils::RenamePair(destination, name, staged, destination, &renamed, failure);
      });
      if (renamed >= 1) {
        const VFilePath claimed = aside;
        undo.Add([=] { PutBack(claimed, destination); });
      }
      if (renamed == 2) undo.Add([=] { TakeBackCopy(destination, staged, copy, false); });
      return e;
    }
    case FileCopyUtils::ExchangeResult::kFailed:
      break;
  }
  return qorn::VE_FS_CANNOT_RENAME;
}

// True when the failure says the folder cannot be written (rather than, say, that it is full).
bool CannotWrite(const FileSystemFailure& failure) {
  return failure.systemError == EACCES || failure.systemError == EPERM ||
         failure.systemError == EROFS;
}

}  // namespace

bool VUpdateEngine::_ComputeTempFolderPath(const VFilePath& path, VFilePath& out,
                                           const char* prefix) const {
  return NextFreeTempPath(path, out, prefix);
}

std::unique_ptr<qorn::VFolder> VUpdateEngine::_SwapApplications(const qorn::VFolder& app,
                                                                const qorn::VFolder& update,
                                                                const VFilePath& installPath) {
  const VFilePath appPath = app.GetPath().AsFolder();
  const VFilePath updatePath = update.GetPath().AsFolder();
  const VFilePath install = installPath.AsFolder();
  const bool installIsApp = SameFolder(install, appPath);

  // An update that holds the application would also hold the copy made beside it: the copy
  // would copy itself, ever deeper, until the path is too long or the disk full.
  if (Overlap(updatePath, appPath)) {
    ThrowErrorWithPath(VE_UPDATER_UPDATE_INSIDE_APP, appPath);
    return nullptr;
  }
  // A separate install path must not overlap the update or the application set aside.
  if (!installIsApp && (Overlap(install, updatePath) || Overlap(install, appPath))) {
    ThrowErrorWithPath(VE_UPDATER_UPDATE_INSIDE_APP, install);
    return nullptr;
  }

  UndoList undo;
  auto rollBack = [&] {
    LogInfo("Rolling back up-to-date application install");
    undo.Run();
  };
  FileSystemFailure failure;
  const VFilePath installParent = install.GetParent();
  // The application could not be given its temporary name either.
  auto throwCannotRename = [&](VError cause, const VFilePath& tempPath) {
    VFilePath shown = tempPath;
    if (shown.IsEmpty()) _ComputeTempFolderPath(appPath, shown, "old");
    ThrowErrorWithFailure(VE_UPDATER_CANNOT_RENAME_APP, "srcPath", appPath, "dstPath", shown, cause,
                          failure);
  };
  auto throwCannotCopy = [&](VError cause) {
    ThrowErrorWithFailure(VE_UPDATER_CANNOT_COPY_UPDATE, "from", updatePath, "to", install, cause,
                          failure);
  };
  // Creating an item beside the install path failed. When that folder, which also holds the
  // application, cannot be written, the error to report is the one that names it: the
  // application cannot be given its temporary name there.
  auto throwCannotCreateBeside = [&](VError cause) {
    if (CannotWrite(failure) && installParent == appPath.GetParent()) {
      throwCannotRename(cause, VFilePath());
    } else {
      throwCannotCopy(cause);
    }
  };

  // The folder that holds the install path.
  std::vector<VFilePath> createdFolders;
  if (FileCopyUtils::MakeFolders(installParent, &createdFolders)) {
    ThrowErrorWithPath(VE_UPDATER_CANNOT_CREATE_INSTALL_PARENT, installParent);
    FileCopyUtils::DeleteEmptyFolders(createdFolders);
    rollBack();
    return nullptr;
  }
  undo.Add([createdFolders] { FileCopyUtils::DeleteEmptyFolders(createdFolders); });

  // One updater at a time beside the install path.
  bool timedOut = false, waited = false;
  if (!_LockInstallPath(install, &timedOut, &waited, &failure)) {
    if (timedOut) {
      ThrowErrorWithPath(VE_UPDATER_ANOTHER_UPDATE_RUNNING, install);
    } else {
      throwCannotCreateBeside(qorn::VE_FS_CANNOT_WRITE);
    }
    rollBack();
    return nullptr;
  }
  undo.Add([this] { fInstallLock.Release(); });
  _TrashLeftoversOfKilledRun(install);
  if (waited) _LogUpdateReplaced(install);
  fInstallLock.StartRecords();
  fInstallLock.Record({InstallRecord::Kind::kUpdate, updatePath, {}});
  fInstallLock.Record({InstallRecord::Kind::kApplication, appPath, {}});

  // The complete copy of the update, beside the install path, as a folder of this run's own: in
  // the folder that holds the install path, so that the renames that put it in place stay in
  // one folder (a rename into another folder costs the file system about twice as much).
  VFilePath staged;
  if (VError e = FileCopyUtils::MakeUniqueFolder(
          installParent, StagingFolderPrefix(install), &staged, &failure,
          [this](const VFilePath& name) {
            fInstallLock.Record({InstallRecord::Kind::kStaging, name, {}});
          })) {
    throwCannotCreateBeside(e);
    rollBack();
    return nullptr;
  }
  ItemId copy;
  bool placed = false;  // from here on the staging name may hold something else than the copy
  undo.Add([&, staged] {
    // What is left under the staging name is deleted only when it is this run's copy.
    if (!placed || Holds(staged, copy)) FileCopyUtils::DeleteFolder(staged);
  });
  // Another process may change the update while it is copied (a newer download renamed into
  // its place, a tool renewing its files one by one): a copy that took some items before the
  // change and some after would install a mixture of two versions. It is no copy of the update.
  const std::string updateStamp = StampOfTree(updatePath);
  if (VError e = FileCopyUtils::CopyFolderContent(updatePath, staged, &failure)) {
    throwCannotCopy(e);
    rollBack();
    return nullptr;
  }
  if (StampOfTree(updatePath) != updateStamp) {
    ThrowErrorWithReason(VE_UPDATER_CANNOT_COPY_UPDATE, "from", updatePath, "to", install,
                         updatePath.GetPath(), "the update changed while it was copied");
    rollBack();
    return nullptr;
  }
  // A client build installs the link file its own customisation and migration left in the
  // update, never one that another updater of the same update wrote there since.
  if (!_StagedLinkFileIsThisRuns(staged)) {
    ThrowErrorWithReason(VE_UPDATER_CANNOT_COPY_UPDATE, "from", updatePath, "to", install,
                         _LinkFileOf(updatePath).GetPath(),
                         "another update run changed the client link file after this run wrote it");
    rollBack();
    return nullptr;
  }
  if (VError e = FileCopyUtils::FlushToDisk(staged, &failure)) {
    throwCannotCopy(e);
    rollBack();
    return nullptr;
  }
  copy = IdentityOf(staged);
  if (!copy.valid) {
    failure = {staged.GetPath(), errno};
    throwCannotCopy(qorn::VE_FS_CANNOT_COPY);
    rollBack();
    return nullptr;
  }
  fInstallLock.Record({InstallRecord::Kind::kCopy, install, copy});
  placed = true;

  VFilePath tempPath;
  if (installIsApp) {
    // The application takes its temporary name as the copy takes its place. When one of the two
    // paths is a link to the other, the copy replaces the folder itself, so that the install
    // path, which is started afterwards, leads to the copy.
    const VFilePath replaced = IsFolderItself(install) ? install : appPath;
    if (VError e =
            PlaceStagedCopy(staged, copy, replaced, true, tempPath, undo, &failure, &fInstallLock)) {
      throwCannotRename(e, tempPath);
      rollBack();
      return nullptr;
    }
  } else {
    // The application's temporary name is never the install path, which may be free until the
    // copy takes it: the copy would then be the "old copy" that goes to the trash.
    if (VError e =
            RenameToTempPath(appPath, appPath, tempPath, &failure, &fInstallLock, &install)) {
      throwCannotRename(e, tempPath);
      rollBack();
      return nullptr;
    }
    undo.Add([=] { PutBack(tempPath, appPath); });
    // Whatever already stands at the install path is set aside under a new name, never deleted.
    VFilePath aside;
    if (VError e = PlaceStagedCopy(staged, copy, install, ItemExists(install), aside, undo,
                                   &failure, nullptr)) {
      throwCannotCopy(e);
      rollBack();
      return nullptr;
    }
  }
  return std::make_unique<qorn::VFolder>(tempPath);
}
