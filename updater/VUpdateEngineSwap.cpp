// The swap of the installed application for a copy of the update.
//
// The update is first copied into a staging folder beside the install path; the copy then
// takes the install path by renames (one exchange of names where the file system offers it),
// so that the install path holds a complete application at every moment: the old one until
// the exchange, the new one after it. A failure undoes the steps taken, in reverse order, and
// deletes only what this run created.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "FileCopyUtils.h"
#include "Logging.h"
#include "VUpdateEngine.h"
#include "VUpdateEngineError.h"

using qorn::VFilePath;

namespace {

bool ItemExists(const VFilePath& path) {
  struct stat st;
  return !path.IsEmpty() && lstat(path.GetPathNoSlash().c_str(), &st) == 0;
}

// The path with links resolved (as far as it exists), as a folder path.
VFilePath Canonical(const VFilePath& path) {
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path.GetPathNoSlash(), ec);
  return ec ? path : VFilePath::FolderFromPosix(resolved.string());
}

// True when a is b or lies inside it, by the paths as given or with links resolved.
bool Inside(const VFilePath& a, const VFilePath& b) {
  return a.IsSameOrInside(b) || Canonical(a).IsSameOrInside(Canonical(b));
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

// Puts the staged copy S at the path D (which holds something when occupied), moving what
// stood there to aside. On success the undo steps restore the former state.
bool PlaceStagedCopy(const VFilePath& staged, const VFilePath& destination, bool occupied,
                     const VFilePath& aside, UndoList& undo) {
  if (!occupied) {
    if (FileCopyUtils::RenameNoReplace(staged, destination)) return false;
    undo.Add([=] { FileCopyUtils::RenameNoReplace(destination, staged); });
    return true;
  }
  switch (FileCopyUtils::Exchange(staged, destination)) {
    case FileCopyUtils::ExchangeResult::kDone:
      undo.Add([=] { FileCopyUtils::Exchange(staged, destination); });
      // The staging name now holds the former item: give it its set-aside name.
      if (FileCopyUtils::RenameNoReplace(staged, aside)) return false;
      undo.Add([=] { FileCopyUtils::RenameNoReplace(aside, staged); });
      return true;
    case FileCopyUtils::ExchangeResult::kUnsupported:
      // Two renames: the path is free between them.
      if (FileCopyUtils::RenameNoReplace(destination, aside)) return false;
      undo.Add([=] { FileCopyUtils::RenameNoReplace(aside, destination); });
      if (FileCopyUtils::RenameNoReplace(staged, destination)) return false;
      undo.Add([=] { FileCopyUtils::RenameNoReplace(destination, staged); });
      return true;
    case FileCopyUtils::ExchangeResult::kFailed:
      break;
  }
  return false;
}

}  // namespace

bool VUpdateEngine::_ComputeTempFolderPath(const VFilePath& path, VFilePath& out,
                                           const char* prefix) const {
  const std::string base = path.GetNameWithoutExtension();
  for (int n = 1; n <= 9999; ++n) {
    qorn::VString suffix;
    if (prefix) {
      suffix.Printf("_%s%04d", prefix, n);
    } else {
      suffix.Printf("%04d", n);
    }
    out = path.WithName(base + suffix.ToStdString());
    // Any item (not only a folder) makes the name taken: nothing is ever renamed over it.
    if (!ItemExists(out)) return true;
  }
  return false;
}

std::unique_ptr<qorn::VFolder> VUpdateEngine::_SwapApplications(const qorn::VFolder& app,
                                                                const qorn::VFolder& update,
                                                                const VFilePath& installPath) {
  const VFilePath appPath = app.GetPath().AsFolder();
  const VFilePath updatePath = update.GetPath().AsFolder();
  const VFilePath install = installPath.AsFolder();
  const bool installIsApp = install == appPath || Canonical(install) == Canonical(appPath);

  if (Inside(updatePath, appPath)) {
    ThrowErrorWithPath(VE_UPDATER_UPDATE_INSIDE_APP, appPath);
    return nullptr;
  }
  // A separate install path must not overlap the update or the application set aside.
  if (!installIsApp && (Inside(install, updatePath) || Inside(updatePath, install) ||
                        Inside(install, appPath) || Inside(appPath, install))) {
    ThrowErrorWithPath(VE_UPDATER_UPDATE_INSIDE_APP, install);
    return nullptr;
  }

  VFilePath tempPath;
  _ComputeTempFolderPath(appPath, tempPath, "old");

  UndoList undo;
  auto rollBack = [&] {
    LogInfo("Rolling back up-to-date application install");
    undo.Run();
  };

  // The folder that holds the install path.
  std::vector<VFilePath> createdFolders;
  const VFilePath installParent = install.GetParent();
  if (FileCopyUtils::MakeFolders(installParent, &createdFolders)) {
    ThrowErrorWithPath(VE_UPDATER_CANNOT_CREATE_INSTALL_PARENT, installParent);
    FileCopyUtils::DeleteEmptyFolders(createdFolders);
    rollBack();
    return nullptr;
  }
  undo.Add([createdFolders] { FileCopyUtils::DeleteEmptyFolders(createdFolders); });

  // The complete copy of the update, beside the install path.
  VFilePath staging;
  const bool stagingFree = _ComputeTempFolderPath(install, staging, "new");
  if (stagingFree) undo.Add([staging] { FileCopyUtils::DeleteFolder(staging); });
  if (!stagingFree || FileCopyUtils::CopyFolder(updatePath, staging) ||
      FileCopyUtils::FlushToDisk(staging)) {
    ThrowErrorWithNamedPaths(VE_UPDATER_CANNOT_COPY_UPDATE, "from", updatePath, "to", install);
    rollBack();
    return nullptr;
  }

  if (installIsApp) {
    // The application takes its temporary name as the copy takes its place.
    if (!PlaceStagedCopy(staging, appPath, true, tempPath, undo)) {
      ThrowErrorWithPaths(VE_UPDATER_CANNOT_RENAME_APP, appPath, tempPath);
      rollBack();
      return nullptr;
    }
    return std::make_unique<qorn::VFolder>(tempPath);
  }

  if (FileCopyUtils::RenameNoReplace(appPath, tempPath)) {
    ThrowErrorWithPaths(VE_UPDATER_CANNOT_RENAME_APP, appPath, tempPath);
    rollBack();
    return nullptr;
  }
  undo.Add([=] { FileCopyUtils::RenameNoReplace(tempPath, appPath); });

  // Whatever already stands at the install path is set aside under a new name, never deleted.
  const bool occupied = ItemExists(install);
  VFilePath aside;
  if (occupied) _ComputeTempFolderPath(install, aside, "old");
  if (!PlaceStagedCopy(staging, install, occupied, aside, undo)) {
    ThrowErrorWithNamedPaths(VE_UPDATER_CANNOT_COPY_UPDATE, "from", updatePath, "to", install);
    rollBack();
    return nullptr;
  }
  return std::make_unique<qorn::VFolder>(tempPath);
}
