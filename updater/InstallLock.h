// An exclusive lock beside an install path, so that two updaters of one application never
// stage, swap and trash at the same time: flock() on the file ".<name>.update-lock" in the
// folder that holds the install path.
//
// The holder removes the file as it lets go, so nothing is left beside the application. A
// waiter may then hold a lock on a file that no longer has a name, which guards nothing: after
// taking the lock it checks that the name still leads to its file (device and inode), and opens
// the file anew when it does not.
//
// A lock file that this user may not write (left by a run of another user, root, that was
// killed) guards nothing when nobody holds it: it is replaced by a file of this user's with the
// same records.
//
// The holder also keeps its records in the file (InstallJournal.h). Whoever takes the lock next
// reads them: from a file that still has its name and holds no "done", they are those of a run
// that ended without letting go; from a file its holder removed, those of the run that finished
// while this one waited.
#pragma once

#include <string>
#include <vector>

#include "InstallJournal.h"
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
  // Writes "done", removes the lock file and lets go; nothing when the lock is not held.
  void Release();
  // Lets go and leaves the file as it is, the previous holder's records in it, for the next
  // holder to read.
  void LetGo() { Close(); }

  // The records of the last run that held this lock before, as read when the lock was taken
  // (empty when there was none, or when it kept none).
  const std::vector<InstallRecord>& PreviousHolder() const { return fPrevious; }
  // True when that run ended without letting go: its file still had its name and no "done".
  bool PreviousHolderDied() const { return fPreviousDied; }

  // Starts this holder's own records: the previous holder's are removed from the file. Records
  // are written only after this.
  void StartRecords();
  // Adds one record. One that cannot be written is left out: the records only help a later run
  // clean up after this one, should it be killed.
  void Record(const InstallRecord& record);

 private:
  void Close();
  // The previous holder's records from the open lock file, when it holds any; stillNamed tells
  // whether the file still has its name.
  void ReadPrevious(bool stillNamed);
  // A lock file that cannot be opened for writing: kRemoved when nobody held it (its name
  // removed, its content in *records), kHeld while a run holds it, kNo when it can be neither
  // locked nor removed.
  enum class Stale { kRemoved, kHeld, kNo };
  Stale RemoveStaleFile(const qorn::VFilePath& file, std::string* records);

  int fFd = -1;
  bool fHeld = false;
  qorn::VFilePath fFile;
  std::vector<InstallRecord> fPrevious;
  bool fPreviousDied = false;
  bool fRecording = false;  // from StartRecords while the records can be written
  off_t fRecordsEnd = 0;
};
