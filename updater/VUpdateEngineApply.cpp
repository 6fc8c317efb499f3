// The update steps: checks, client customisation, caller handshake and wait, migration of the
// client's user data, the swap, the restart and the old copy's move to the trash.
#include <vector>

#include "FileCopyUtils.h"
#include "FolderOverlap.h"
#include "IgnoredSignals.h"
#include "ItemIdentity.h"
#include "Logging.h"
#include "VUpdateEngine.h"
#include "VUpdateEngineError.h"
#include "macos/ApplicationOpener.h"
#include "qorn/VProcessLauncher.h"

namespace {

const char* const kClientLocalRelativePath = "Contents/ClientLocal/";

// One word of a command as a reader would type it: quoted when it holds blanks or quotes.
std::string QuoteForDisplay(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"'\\$`") == std::string::npos) return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

void VUpdateEngine::_ApplyUpdate() {
  qorn::StErrorContextInstaller errorContext(true, true);
  // The swap takes the lock beside the install path; it is let go however this ends.
  struct ReleaseAtEnd {
    InstallLock& lock;
    ~ReleaseAtEnd() { lock.Release(); }
  } releaseLock{fInstallLock};
  qorn::VFolder app(fAppPath);
  qorn::VFolder update(fUpdatePath);

  // A run killed in the middle of its swap may have left nothing at the application's path.
  if (!ItemExists(fAppPath)) _PutBackApplicationOfKilledRun();

  if (!app.Exists()) ThrowErrorWithPath(VE_UPDATER_APP_NOT_FOUND, fAppPath);
  if (!update.Exists()) ThrowErrorWithPath(VE_UPDATER_UPDATE_NOT_FOUND, fUpdatePath);
  if (errorContext.GetLastError()) return;

  const bool clientBuild = !fClientInfoPath.IsEmpty() && fClientInfoPath.IsFile();
  if (clientBuild) {
    // The customisation and the migration write into the update: when it is the application,
    // lies inside it or holds it, they would change the installed application (its link file,
    // its executable's mode) that the swap then refuses to replace. Refused before they start,
    // as the swap refuses it.
    if (Overlap(fUpdatePath, fAppPath)) {
      ThrowErrorWithPath(VE_UPDATER_UPDATE_INSIDE_APP, fAppPath);
      LogError("Up-to-date application install failed");
      qorn::_ThrowError(VE_UPDATER_INSTALL_FAILED);
      return;
    }
    _FinishClientCustomization();
    if (errorContext.GetLastError()) return;
    _RememberLinkFile();
  }

  _LogProgressToCaller("waitquit", -1);
  if (fCallerLog) _CloseStandardStreams();
  LogInfo("Waiting for external process to quit");
  _WaitForPidToQuit();
  if (errorContext.GetLastError()) {
    LogError("External process wait failed");
    qorn::_ThrowError(VE_UPDATER_WAIT_TIMEOUT);
    return;
  }

  if (clientBuild) {
    LogInfo("Migrating existing user data to up-to-date application");
    _MigrateUserData(fAppPath, fUpdatePath);
    if (errorContext.GetLastError()) return;
  }

  LogInfo("Proceeding with up-to-date application install...");
  std::unique_ptr<qorn::VFolder> oldCopy = _SwapApplications(app, update, fInstallPath);
  if (errorContext.GetLastError()) {
    LogError("Up-to-date application install failed");
    qorn::_ThrowError(VE_UPDATER_INSTALL_FAILED);
    return;
  }

  LogInfo("Proceeding with up-to-date application restart...");
  _LaunchApplication(fInstallPath);
  if (errorContext.GetLastError()) {
    LogError("Up-to-date application restart failed");
    return;  // the old copy stays beside the new application under its temporary name
  }
  LogInfo("Up-to-date application restarted");
  if (oldCopy) oldCopy->MoveToTrash();
}

bool VUpdateEngine::_MigrateUserData(const qorn::VFilePath& appPath,
                                     const qorn::VFilePath& updatePath) {
  bool ok = true;
  qorn::VFilePath source = _LinkFileOf(appPath);
  qorn::VFilePath destination = _LinkFileOf(updatePath);
  if (qorn::VFile(source).Exists()) {
    if (!_StaysInsideUpdate(destination, updatePath)) {
      ThrowErrorWithReason(VE_UPDATER_CANNOT_COPY_FILE, "srcPath", source, "dstPath", destination,
                           destination.GetParent().GetPath(), "a link leads it out of the update");
      ok = false;
    } else if (RobustCopyFile(source, destination, qorn::FCP_Overwrite)) {
      ok = false;
    } else {
      _RememberLinkFile();
    }
  }

  // The update gets an empty ClientLocal folder; the old one, with its content, goes with the
  // old copy.
  qorn::VFilePath sourceFolder = appPath.ToRelative(kClientLocalRelativePath);
  qorn::VFilePath destinationFolder = updatePath.ToRelative(kClientLocalRelativePath);
  if (qorn::VFolder(sourceFolder).Exists() && !qorn::VFolder(destinationFolder).Exists() &&
      (!_StaysInsideUpdate(destinationFolder, updatePath) ||
       FileCopyUtils::MakeFolders(destinationFolder, nullptr) != qorn::VE_OK)) {
    ThrowErrorWithPaths(VE_UPDATER_CANNOT_CREATE_CLIENT_LOCAL, sourceFolder, destinationFolder);
    ok = false;
  }
  return ok;
}

bool VUpdateEngine::_LaunchApplication(const qorn::VFilePath& installPath) {
  std::vector<std::string> argv{macos::ApplicationOpenerPath(), "-a", installPath.GetPath()};
  if (!fRestartParamsPath.IsEmpty()) {
    argv.emplace_back("--args");
    argv.push_back(fRestartParamsPath.GetPath());
  }
  std::string text;
  for (const auto& word : argv) text += (text.empty() ? "" : " ") + QuoteForDisplay(word);
  qorn::VString command(text);
  LogInfo("Restarting installed application ('%S')...", &command);

  int32_t exitStatus = -1;
  std::string output, errors;  // collected, then dropped
  qorn::VError result = qorn::VE_OK;
  {
    // The opener and the application it starts get the default handling of the signals that the
    // updater ignores; while it runs, the updater only reads the opener's output and waits.
    StDefaultSignalsForChildren defaultSignals;
    result = qorn::VProcessLauncher::ExecuteCommandLine(argv, &exitStatus, &output, &errors);
  }
  if (result != qorn::VE_OK) {
    LogError("Failed to restart updated application (returned error %d - exit status %d)",
             static_cast<int>(qorn::ErrorNumber(result)), exitStatus);
    qorn::_ThrowError(VE_UPDATER_RESTART_FAILED);
    return false;
  }
  LogInfo("Updated application restarted, returned %d", exitStatus);
  return true;
}
