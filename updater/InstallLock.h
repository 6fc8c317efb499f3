// An exclusive lock beside an install path, so that two updaters of one application never
// stage, swap and trash at the same time: flock() on the file ".<name>.update-lock" in the
// folder that holds the install path.
//
// The holder removes the file as it lets go, so nothing is left beside the application. A
// waiter may then hold a lock on a file that no longer has a name, which guards nothing: after
// taking the lock it checks that the name still leads to its file (device and inode), and opens
// the file anew when it does not.
#pragma once

#include <string>

#include "qorn/VFilePath.h"
#include "qorn/VFileSystem.h"

class InstallLock {
 public:
  enum class State { kHeld, kBusy, kFailed };

  InstallLock() = default;
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;
  ~InstallLock() { Release(); }

  // The lock file of an install path.
  static qorn::VFilePath LockFilePath(const qorn::VFilePath& installPath);

  // Takes the lock of the install path without waiting: kHeld (also when held already), kBusy
  // while another process holds it, kFailed when the lock file cannot be opened or locked
  // (*failure says where and why).
  State TryAcquire(const qorn::VFilePath& installPath, qorn::FileSystemFailure* failure);
  // Removes the lock file and lets go; nothing when the lock is not held.
  void Release();

 private:
  void Close();

  int fFd = -1;
  bool fHeld = false;
  qorn::VFilePath fFile;
};
