/*
 * Wraps the file operations of an update so that each can be counted, observed and made to fail on
 * purpose. The functions in FileCopyUtils pass through NextOperationFails, directly or through
 * CountedCopyStep, before they change the disk, and describe a failure through an optional
 * FileSystemFailure. Renames refuse to replace an existing target, and RenamePair undoes its first
 * step when the second fails. The Robust functions at the end build on these and report errors
 * through the ThrowError helpers. The hooks and the counter are shared by the whole process.
 */
#include "FileCopyUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "VUpdateEngineError.h"

using qorn::VError;
using qorn::VFilePath;

namespace FileCopyUtils {

namespace {

// Operations since the last reset, counted from 1, and the number of the one that shall fail. Zero
// in gFailAt matches no operation and so turns the hook off.
uint64_t gCount = 0;
uint64_t gFailAt = 0;
bool gExchangeAvailable = true;
RenameObserver gRenameObserver = nullptr;
OperationObserver gOperationObserver = nullptr;

// How many names a unique folder tries before it gives up.
constexpr int kUniqueNameAttempts = 100;

// Counts one operation; true when the test hook wants it to fail.
bool NextOperationFails() {
  ++gCount;
  // The observer runs before the decision, so it also hears of an operation that is about to fail.
  if (gOperationObserver) gOperationObserver(gCount);
  // Only the exact number matches: with gFailAt at 3 the third operation fails and the fourth runs
  // normally.
  return gFailAt != 0 && gCount == gFailAt;
}

// Counts each item a folder copy creates as one operation.
VError CountedCopyStep(const VFilePath&) {
  return NextOperationFails() ? VE_FILEOPS_INJECTED_FAILURE : qorn::VE_OK;
}

// Fills *failure (when given) and answers code.
VError Fail(VError code, qorn::FileSystemFailure* failure, const VFilePath& path, int systemError) {
  // An injected failure passes 0 as systemError, since no system call was involved.
  if (failure) *failure = {path.GetPath(), systemError};
  return code;
}

// Renames without replacing what stands at to; 0 or the system's error number.
int RenameWithoutReplacing(const char* from, const char* to) {
  int rc = renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // No no-replace renames here: check, then rename (rename would replace an empty folder).
    struct stat st;
    // lstat does not follow links, so even a link that points nowhere counts as something standing
    // at the destination.
    if (lstat(to, &st) == 0) return EEXIST;
    rc = rename(from, to);
  }
  return rc == 0 ? 0 : errno;
}

// The failure of a rename from -> to with the system's error: the destination is named when it
// was the reason.
VError RenameFailure(qorn::FileSystemFailure* failure, const VFilePath& from, const VFilePath& to,
                     int error) {
  return Fail(qorn::VE_FS_CANNOT_RENAME, failure, error == EEXIST || error == ENOTEMPTY ? to : from,
              error);
}

// Six letters or digits, as mkdtemp picks them.
std::string RandomNameEnd() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Keeps the fallback names of one process apart when several are made within the same second.
  static uint64_t counter = 0;
  uint64_t bits = 0;
  // GRND_NONBLOCK makes the call fail instead of waiting when the system's random source is not
  // ready yet.
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    // The names only need to differ: a taken one is refused by mkdir and another is tried.
    bits = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(time(nullptr)) ^
           (++counter * 0x9E3779B97F4A7C15ull);
  }
  // Writes bits in base 62, lowest digit first; sizeof counts the closing zero byte, hence the
  // minus one. For bits = 125 the digits are 1, 2, 0, 0, 0, 0, which gives "BCAAAA".
  std::string end;
  for (int i = 0; i < 6; ++i, bits /= sizeof kLetters - 1)
    end += kLetters[bits % (sizeof kLetters - 1)];
  return end;
}

}  // namespace

void SetFailingOperation(uint64_t k) { gFailAt = k; }
uint64_t GetOperationCount() { return gCount; }
void ResetOperationCount() { gCount = 0; }
void SetExchangeAvailable(bool available) { gExchangeAvailable = available; }
void SetRenameObserver(RenameObserver observer) { gRenameObserver = observer; }
void SetOperationObserver(OperationObserver observer) { gOperationObserver = observer; }

// Works from the outermost missing folder inwards: the recursion stops at the first ancestor that
// exists, then each level is created on the way back. With only /a present, /a/b/c takes two
// operations, b and then c. An empty path ends the recursion with an error, and an injected
// failure here looks like an ordinary creation failure.
VError MakeFolders(const VFilePath& folder, std::vector<VFilePath>* created) {
  if (folder.IsEmpty()) return qorn::VE_FS_INVALID_PATH;
  qorn::VFolder f(folder.AsFolder());
  if (f.Exists()) return qorn::VE_OK;
  if (VError e = MakeFolders(folder.GetParent(), created)) return e;
  if (NextOperationFails()) return qorn::VE_FS_CANNOT_CREATE_FOLDER;
  return f.CreateRecursive(created);
}

VError CopyFile(const VFilePath& source, const VFilePath& destination, int options,
                qorn::FileSystemFailure* failure) {
  if (NextOperationFails()) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, destination, 0);
  return qorn::VFile(source).CopyTo(destination, options, failure);
}

VError CopyFolder(const VFilePath& source, const VFilePath& destination,
                  qorn::FileSystemFailure* failure) {
  // Nothing is counted before the copy starts. The step callback counts inside it, so an injected
  // failure can stop a copy that is half done.
  return qorn::VFolder(source).CopyTo(destination, qorn::FCP_Overwrite, CountedCopyStep, failure);
}

VError CopyFolderContent(const VFilePath& source, const VFilePath& destination,
                         qorn::FileSystemFailure* failure) {
  return qorn::VFolder(source).CopyContentsTo(destination, qorn::FCP_Overwrite, CountedCopyStep,
                                              failure);
}

VError FlushToDisk(const VFilePath& folder, qorn::FileSystemFailure* failure) {
  if (NextOperationFails()) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, folder, 0);
  int fd = open(folder.GetPathNoSlash().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(qorn::VE_FS_CANNOT_WRITE, failure, folder, errno);
  // syncfs writes out the whole file system that holds the folder, so one call covers everything
  // copied there before.
  int rc = syncfs(fd);
  // Saved at once because close may change errno.
  const int error = errno;
  close(fd);
  return rc == 0 ? qorn::VE_OK : Fail(qorn::VE_FS_CANNOT_WRITE, failure, folder, error);
}

VError RenameNoReplace(const VFilePath& from, const VFilePath& to,
                       qorn::FileSystemFailure* failure) {
  if (NextOperationFails()) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, from, 0);
  if (int error = RenameWithoutReplacing(from.GetPathNoSlash().c_str(), to.GetPathNoSlash().c_str()))
    return RenameFailure(failure, from, to, error);
  // The observer hears only of renames that succeeded.
  if (gRenameObserver) gRenameObserver("rename", from, to);
  return qorn::VE_OK;
}

// Moves one item away and another into its place, for example app to app.old and then app.new to
// app. On success *renamed is 2. On failure it tells what is left to repair: 0 when both items are
// where they began, 1 when the first stayed at its new place because the undo failed too.
VError RenamePair(const VFilePath& firstFrom, const VFilePath& firstTo, const VFilePath& secondFrom,
                  const VFilePath& secondTo, int* renamed, qorn::FileSystemFailure* failure) {
  *renamed = 0;
  if (NextOperationFails()) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, firstFrom, 0);
  // The second operation is counted up front but its failure takes effect only after the first
  // rename, so the undo path gets exercised. Counting it later would also run the operation
  // observer while the path is empty.
  const bool secondInjected = NextOperationFails();
  const std::string a1 = firstFrom.GetPathNoSlash(), b1 = firstTo.GetPathNoSlash();
  const std::string a2 = secondFrom.GetPathNoSlash(), b2 = secondTo.GetPathNoSlash();
  // After the flush to the disk the second item's record (its inode) is clean, and the first
  // change to it in the file system's next journal transaction costs extra: made by the second
  // rename, it would keep the path empty about twice as long as one rename (bench/updater). A
  // folder given its own mode again takes that change here, before the first rename.
  struct stat second;
  // lstat and the folder check leave a symbolic link alone, as chmod would act on its target. The
  // result of chmod is ignored because the step only affects timing.
  if (lstat(a2.c_str(), &second) == 0 && S_ISDIR(second.st_mode))
    chmod(a2.c_str(), second.st_mode & 07777);

  // Between the renames the path is empty: nothing runs there that reads memory not already
  // at hand (after a system call, each page first touched again costs some hundreds of
  // nanoseconds on a virtual machine, a good part of one rename).
  const RenameObserver observer = gRenameObserver;

  // A failure here has moved nothing, so *renamed stays 0 and no undo is needed.
  if (int error = RenameWithoutReplacing(a1.c_str(), b1.c_str()))
    return RenameFailure(failure, firstFrom, firstTo, error);
  if (observer) observer("rename", firstFrom, firstTo);
  // The -1 is no system error number; it only has to differ from 0 to lead into the undo below.
  const int error = secondInjected ? -1 : RenameWithoutReplacing(a2.c_str(), b2.c_str());
  if (error == 0) {
    if (observer) observer("rename", secondFrom, secondTo);
    *renamed = 2;
    return qorn::VE_OK;
  }

  *renamed = RenameWithoutReplacing(b1.c_str(), a1.c_str()) == 0 ? 0 : 1;
  // The error reported is that of the second rename, whether or not the undo worked. The undo
  // itself is not announced to the observer.
  if (secondInjected) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, secondFrom, 0);
  return RenameFailure(failure, secondFrom, secondTo, error);
}

// Swaps two existing paths in one atomic step, so neither name is empty in between. kUnsupported
// means that nothing was changed and failure was not filled, so a caller can turn to another
// method such as RenamePair; kFailed is a real error.
ExchangeResult Exchange(const VFilePath& a, const VFilePath& b, qorn::FileSystemFailure* failure) {
  // Returns before counting, so a run without exchange does not use up an operation number here.
  if (!gExchangeAvailable) return ExchangeResult::kUnsupported;
  if (NextOperationFails()) {
    Fail(VE_FILEOPS_INJECTED_FAILURE, failure, b, 0);
    return ExchangeResult::kFailed;
  }
  int rc = renameat2(AT_FDCWD, a.GetPathNoSlash().c_str(), AT_FDCWD, b.GetPathNoSlash().c_str(),
                     RENAME_EXCHANGE);
  if (rc == 0) {
    if (gRenameObserver) gRenameObserver("exchange", a, b);
    return ExchangeResult::kDone;
  }
  // These two errors are how a kernel or file system without exchange answers, the same pair that
  // RenameWithoutReplacing checks.
  if (errno == EINVAL || errno == ENOSYS) return ExchangeResult::kUnsupported;
  Fail(qorn::VE_FS_CANNOT_RENAME, failure, b, errno);
  return ExchangeResult::kFailed;
}

VError MakeUniqueFolder(const VFilePath& parent, const std::string& prefix, VFilePath* made,
                        qorn::FileSystemFailure* failure,
                        const std::function<void(const VFilePath&)>& beforeMaking) {
  if (NextOperationFails()) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, parent, 0);
  const VFilePath folder = parent.AsFolder();
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    const VFilePath candidate = VFilePath::FolderFromPosix(folder.GetPath() + prefix + RandomNameEnd());
    // Called for each candidate before it exists, so a caller can note the name before anything is
    // on disk. It may therefore hear of names that turn out to be taken.
    if (beforeMaking) beforeMaking(candidate);
    // mkdir creates the folder or fails with EEXIST in one step, so no separate check for a free
    // name is needed. Mode 0700 keeps other users out.
    if (mkdir(candidate.GetPathNoSlash().c_str(), 0700) == 0) {
      *made = candidate;
      return qorn::VE_OK;
    }
    // Only a taken name is worth another try; other errors would come back for every name.
    if (errno != EEXIST) return Fail(qorn::VE_FS_CANNOT_CREATE_FOLDER, failure, folder, errno);
  }
  return Fail(qorn::VE_FS_CANNOT_CREATE_FOLDER, failure, folder, EEXIST);
}

// Opens or creates the file but takes no lock on it. On success the caller owns *fd and must close
// it; O_CLOEXEC keeps it from programs started later. O_NOFOLLOW makes the open fail when the last
// part of the path is a symbolic link.
VError OpenLockFile(const VFilePath& file, int* fd, qorn::FileSystemFailure* failure) {
  if (NextOperationFails()) return Fail(VE_FILEOPS_INJECTED_FAILURE, failure, file, 0);
  *fd = open(file.GetPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (*fd >= 0) return qorn::VE_OK;
  // Kept before lstat, which may overwrite errno.
  const int error = errno;
  struct stat st;
  // When the file does not exist, creating it was what failed, so the parent folder is named as
  // the place of the problem.
  const bool missing = lstat(file.GetPath().c_str(), &st) != 0;
  return Fail(qorn::VE_FS_CANNOT_WRITE, failure, missing ? file.GetParent() : file, error);
}

VError DeleteFolder(const VFilePath& folder) {
  if (NextOperationFails()) return VE_FILEOPS_INJECTED_FAILURE;
  return qorn::VFolder(folder).DeleteWithContents();
}

void DeleteEmptyFolders(const std::vector<VFilePath>& folders) {
  // Goes backwards through a list that names outer folders first, because a parent is empty only
  // once its subfolders are gone.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) qorn::VFolder(*it).DeleteIfEmpty();
}

}  // namespace FileCopyUtils

VError RobustCopyFile(const VFilePath& source, const VFilePath& destination, int options) {
  VFilePath folder = destination.GetParent();
  if (VError e = FileCopyUtils::MakeFolders(folder, nullptr)) return ThrowErrorWithPath(e, folder);
  qorn::FileSystemFailure failure;
  if (VError e = FileCopyUtils::CopyFile(source, destination, options, &failure))
    return ThrowErrorWithFailure(VE_UPDATER_CANNOT_COPY_FILE, "srcPath", source, "dstPath",
                                 destination, e, failure);
  return qorn::VE_OK;
}

// Copies the direct entries of source one by one and stops at the first error; what was copied
// before stays in place. The options reach only regular files, as CopyFolder always uses
// FCP_Overwrite.
bool RobustCopyFolderContent(const qorn::VFolder& source, const qorn::VFolder& destination,
                             int options) {
  if (!source.Exists()) {
    ThrowErrorWithPath(qorn::VE_FS_FOLDER_NOT_FOUND, source.GetPath());
    return false;
  }
  if (VError e = FileCopyUtils::MakeFolders(destination.GetPath(), nullptr)) {
    ThrowErrorWithPath(e, destination.GetPath());
    return false;
  }
  DIR* dir = opendir(source.GetPath().GetPath().c_str());
  if (!dir) {
    ThrowErrorWithPath(qorn::VE_FS_CANNOT_COPY, destination.GetPath());
    return false;
  }
  VError result = qorn::VE_OK;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Following these two entries would copy the folder into itself and pull in its parent.
    if (name == "." || name == "..") continue;
    // Joins without a separator, so the folder's path has to end in a slash.
    VFilePath from = VFilePath::FromPosix(source.GetPath().GetPath() + name);
    VFilePath to = VFilePath::FromPosix(destination.GetPath().GetPath() + name);
    struct stat st;
    if (lstat(from.GetPath().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      result = FileCopyUtils::CopyFile(from, to, options);
    } else {
      result = FileCopyUtils::CopyFolder(from, to);
    }
    // Leaves the loop instead of returning, so that closedir below still runs.
    if (result) break;
  }
  closedir(dir);
  if (result) {
    ThrowErrorWithPath(result, destination.GetPath());
    return false;
  }
  return true;
}

bool RobustCopyFolderContent(const VFilePath& source, const VFilePath& destination, int options) {
  return RobustCopyFolderContent(qorn::VFolder(source.AsFolder()), qorn::VFolder(destination.AsFolder()),
                                 options);
}

// Takes the first match in the order readdir gives, which is not sorted, so with several matches
// the choice is not defined. A folder that cannot be opened gives the same VE_FS_FILE_NOT_FOUND as
// one without a match.
VError FindFileByExt(const qorn::VFolder& folder, const qorn::VString& ext, VFilePath& out) {
  out = VFilePath();
  if (DIR* dir = opendir(folder.GetPath().GetPath().c_str())) {
    while (dirent* entry = readdir(dir)) {
      VFilePath file = VFilePath::FromPosix(folder.GetPath().GetPath() + entry->d_name);
      if (!qorn::VFile(file).Exists()) continue;
      if (qorn::VString(file.GetExtension()).EqualToString(ext, false)) {
        out = file;
        break;
      }
    }
    closedir(dir);
  }
  return out.IsEmpty() ? qorn::VE_FS_FILE_NOT_FOUND : qorn::VE_OK;
}

VError FindFileByExt(const VFilePath& folder, const qorn::VString& ext, VFilePath& out) {
  // Unlike RobustCopyFolderContent, this does not convert the path with AsFolder; a path not in
  // folder form is refused.
  if (!folder.IsFolder()) return qorn::VE_FS_INVALID_PATH;
  return FindFileByExt(qorn::VFolder(folder), ext, out);
}
