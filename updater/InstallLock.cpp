#include "InstallLock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileCopyUtils.h"

using qorn::VFilePath;

namespace {

// How often a lock file that disappears under the waiter is opened anew before the waiter
// counts the lock as busy for this try.
constexpr int kReopenAttempts = 16;

}  // namespace

VFilePath InstallLock::LockFilePath(const VFilePath& installPath) {
  const VFilePath install = installPath.AsFolder();
  return install.GetParent().ToSubFile("." + install.GetName() + ".update-lock");
}

InstallLock::State InstallLock::TryAcquire(const VFilePath& installPath,
                                           qorn::FileSystemFailure* failure) {
  if (fHeld) return State::kHeld;
  const VFilePath file = LockFilePath(installPath);
  if (fFd >= 0 && file != fFile) Close();
  for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
    if (fFd < 0) {
      if (FileCopyUtils::OpenLockFile(file, &fFd, failure)) return State::kFailed;
      fFile = file;
    }
    if (flock(fFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) return State::kBusy;
      if (failure) *failure = {file.GetPath(), errno};
      Close();
      return State::kFailed;
    }
    struct stat held, named;
    if (fstat(fFd, &held) == 0 && lstat(file.GetPath().c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fHeld = true;
      return State::kHeld;
    }
    Close();  // the previous holder removed this file as it let go
  }
  return State::kBusy;
}

void InstallLock::Release() {
  // The name is removed while the lock is still held, so that no one takes a lock on it after
  // we let go and before it is gone.
  if (fHeld) unlink(fFile.GetPath().c_str());
  Close();
}

void InstallLock::Close() {
  if (fFd >= 0) close(fFd);  // closing lets go of the lock
  fFd = -1;
  fHeld = false;
}
