#include "InstallLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "FileCopyUtils.h"

using qorn::VFilePath;

namespace {

// How often a lock file that disappears under the waiter is opened anew before the waiter
// counts the lock as busy for this try.
constexpr int kReopenAttempts = 16;

// The most of a lock file that is read: a run's records take a few hundred bytes.
constexpr size_t kMaxRecordBytes = 64 * 1024;

}  // namespace

VFilePath InstallLock::LockFilePath(const VFilePath& installPath) {
  const VFilePath install = installPath.AsFolder();
  const std::string tail = ".update-lock";
  return install.GetParent().ToSubFile("." + qorn::NameWithin(install.GetName(), NAME_MAX - 1 - tail.size()) +
                                       tail);
}

InstallLock::State InstallLock::TryAcquire(const VFilePath& installPath,
                                           qorn::FileSystemFailure* failure) {
  if (fHeld) return State::kHeld;
  const VFilePath file = LockFilePath(installPath);
  if (fFd >= 0 && file != fFile) Close();
  std::string staleRecords;  // those of a lock file replaced below
  for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
    if (fFd < 0) {
      qorn::FileSystemFailure openFailure;
      if (FileCopyUtils::OpenLockFile(file, &fFd, &openFailure)) {
        // A lock file this user may not write, left by a run of another user (root) that
        // ended: nobody holds it, so it guards nothing and is replaced by one of this run's.
        // While its run still holds it, this run waits as for any holder.
        const Stale stale = openFailure.systemError == EACCES
                                ? RemoveStaleFile(file, &staleRecords)
                                : Stale::kNo;
        if (stale == Stale::kRemoved) continue;
        if (stale == Stale::kHeld) return State::kBusy;
        if (failure) *failure = openFailure;
        return State::kFailed;
      }
      fFile = file;
    }
    if (flock(fFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) return State::kBusy;
      if (failure) *failure = {file.GetPath(), errno};
      Close();
      return State::kFailed;
    }
    struct stat held, named;
    const bool stillNamed = fstat(fFd, &held) == 0 &&
                            lstat(file.GetPath().c_str(), &named) == 0 &&
                            held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    struct stat size;
    if (stillNamed && !staleRecords.empty() && fstat(fFd, &size) == 0 && size.st_size == 0) {
      // The new file takes the replaced one's records, as if that run had kept them here.
      // Written whole or not at all: a record cut off could be misread.
      if (pwrite(fFd, staleRecords.data(), staleRecords.size(), 0) !=
          static_cast<ssize_t>(staleRecords.size())) {
        const int truncated = ftruncate(fFd, 0);
        (void)truncated;  // a file that keeps a part is read as a new file's would be
      }
      staleRecords.clear();
    }
    ReadPrevious(stillNamed);
    if (stillNamed) {
      fHeld = true;
      return State::kHeld;
    }
    Close();  // the previous holder removed this file as it let go
  }
  return State::kBusy;
}

InstallLock::Stale InstallLock::RemoveStaleFile(const VFilePath& file, std::string* records) {
  const int fd = open(file.GetPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Stale::kNo;
  Stale result = Stale::kNo;
  struct stat held, named;
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode)) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) result = Stale::kHeld;
    } else if (lstat(file.GetPath().c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino) {
      // Nobody holds it: the file of a run that ended. Its records are kept for the file that
      // replaces it; the name goes while the lock is held, as a holder removes its own file.
      std::string bytes(kMaxRecordBytes, '\0');
      const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
      bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (unlink(file.GetPath().c_str()) == 0) {
        *records = std::move(bytes);
        result = Stale::kRemoved;
      }
    }
  }
  close(fd);
  return result;
}

void InstallLock::ReadPrevious(bool stillNamed) {
  std::string bytes(kMaxRecordBytes, '\0');
  const ssize_t n = pread(fFd, bytes.data(), bytes.size(), 0);
  if (n <= 0) return;  // a new file: what was read before stands
  bytes.resize(static_cast<size_t>(n));
  fPrevious = ParseInstallRecords(bytes);
  bool done = false;
  for (const InstallRecord& record : fPrevious)
    if (record.kind == InstallRecord::Kind::kDone) done = true;
  fPreviousDied = stillNamed && !done;
}

void InstallLock::StartRecords() {
  fRecording = fHeld && ftruncate(fFd, 0) == 0;
  fRecordsEnd = 0;
}

void InstallLock::Record(const InstallRecord& record) {
  if (!fRecording) return;
  const std::string bytes = FormatInstallRecord(record);
  const ssize_t n = pwrite(fFd, bytes.data(), bytes.size(), fRecordsEnd);
  if (n == static_cast<ssize_t>(bytes.size())) {
    fRecordsEnd += n;
  } else if (n > 0) {
    // A record written in part is cut off; when it cannot be, no more are written, so that it
    // cannot garble the ones after it.
    fRecording = ftruncate(fFd, fRecordsEnd) == 0;
  }
}

void InstallLock::Release() {
  // The name is removed while the lock is still held, so that no one takes a lock on it after
  // we let go and before it is gone.
  if (fHeld) {
    Record({InstallRecord::Kind::kDone, VFilePath(), {}});
    fRecording = false;
    unlink(fFile.GetPath().c_str());
  }
  Close();
}

void InstallLock::Close() {
  if (fFd >= 0) close(fFd);  // closing lets go of the lock
  fFd = -1;
  fHeld = false;
}
