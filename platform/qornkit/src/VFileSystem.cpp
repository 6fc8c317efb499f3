#include "qorn/VFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>

namespace qorn {

namespace {

// Writes all of data at offset of the file.
bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

std::string TempNameBeside(const VFilePath& destination) {
  static unsigned counter = 0;
  return destination.GetParent().GetPath() + "." + destination.GetName() + ".tmp" +
         std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// Fills *failure (when given) and answers code.
VError Fail(VError code, FileSystemFailure* failure, const std::string& path, int systemError) {
  if (failure) *failure = {path, systemError};
  return code;
}

VError CopyTree(const std::string& source, const std::string& destination, const CopyStepHook& hook,
                FileSystemFailure* failure);
VError CopyRegularFile(const std::string& source, const struct stat* expected,
                       const std::string& destination, FileSystemFailure* failure);

// Whether st and seen describe the same file system object.
bool SameObject(const struct stat& st, const struct stat& seen) {
  return st.st_dev == seen.st_dev && st.st_ino == seen.st_ino;
}

// Opens the folder that st describes under the name path for reading its entries. A name that
// no longer leads to that folder (replaced meanwhile, by a link to a folder elsewhere) is not
// read: the copy would take in whatever the link leads to.
DIR* OpenSameFolder(const std::string& path, const struct stat& st, int* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !SameObject(st, opened)) {
    *error = EAGAIN;
    close(fd);
    return nullptr;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    *error = errno;
    close(fd);
  }
  return dir;
}

// Copies the content of the folder source (described by st) into the existing folder
// destination, then gives destination the folder's mode.
VError CopyFolderContent(const std::string& source, const struct stat& st,
                         const std::string& destination, const CopyStepHook& hook,
                         FileSystemFailure* failure) {
  int openError = 0;
  DIR* dir = OpenSameFolder(source, st, &openError);
  if (!dir) return Fail(VE_FS_CANNOT_COPY, failure, source, openError);
  VError result = VE_OK;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) {
      // The end of the folder, or a read error: a folder read only in part is no copy.
      if (errno != 0) result = Fail(VE_FS_CANNOT_COPY, failure, source, errno);
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    result = CopyTree(source + "/" + name, destination + "/" + name, hook, failure);
    if (result) break;
  }
  closedir(dir);
  if (!result && chmod(destination.c_str(), st.st_mode & 07777) != 0)
    result = Fail(VE_FS_CANNOT_COPY, failure, destination, errno);
  return result;
}

VError CopyTree(const std::string& source, const std::string& destination, const CopyStepHook& hook,
                FileSystemFailure* failure) {
  struct stat st;
  if (lstat(source.c_str(), &st) != 0) return Fail(VE_FS_FILE_NOT_FOUND, failure, source, errno);
  if (hook) {
    VFilePath dest = S_ISDIR(st.st_mode) ? VFilePath::FolderFromPosix(destination)
                                         : VFilePath::FromPosix(destination);
    if (VError e = hook(dest)) return Fail(e, failure, destination, 0);
  }
  if (S_ISLNK(st.st_mode)) {
    std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
    ssize_t n = readlink(source.c_str(), target.data(), target.size());
    if (n < 0) return Fail(VE_FS_CANNOT_COPY, failure, source, errno);
    if (static_cast<size_t>(n) >= target.size())  // the link changed meanwhile
      return Fail(VE_FS_CANNOT_COPY, failure, source, EAGAIN);
    target.resize(static_cast<size_t>(n));
    if (symlink(target.c_str(), destination.c_str()) != 0)
      return Fail(VE_FS_CANNOT_COPY, failure, destination, errno);
    return VE_OK;
  }
  if (S_ISREG(st.st_mode)) return CopyRegularFile(source, &st, destination, failure);
  // Devices, pipes and sockets are not copied.
  if (!S_ISDIR(st.st_mode)) return Fail(VE_FS_CANNOT_COPY, failure, source, EOPNOTSUPP);
  if (mkdir(destination.c_str(), 0700) != 0)
    return Fail(VE_FS_CANNOT_CREATE_FOLDER, failure, destination, errno);
  return CopyFolderContent(source, st, destination, hook, failure);
}

std::string TrashFolder() {
  const char* dataHome = getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/Trash";
  const char* home = getenv("HOME");
  if (!home || home[0] != '/') return std::string();
  return std::string(home) + "/.local/share/Trash";
}

std::string PercentEncode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::strchr("/-_.~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Gives the folders of the tree (links not followed) their owner's read, write and search
// permission, so that the tree can be deleted: a read-only folder keeps its items otherwise.
void MakeFoldersDeletable(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if ((st.st_mode & S_IRWXU) != S_IRWXU) chmod(path.c_str(), (st.st_mode | S_IRWXU) & 07777);
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) MakeFoldersDeletable(path + "/" + name);
  }
  closedir(dir);
}

// Renames the folder from into another folder as to; 0 or the system's error number. A folder
// moved into another folder has its ".." entry changed, which takes write permission on the
// folder itself: a folder of this user's without it is given it for the move, and its own
// mode back afterwards.
int RenameFolderAway(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  struct stat st;
  if (error != EACCES || lstat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      (st.st_mode & S_IWUSR) || st.st_uid != geteuid())
    return error;
  const mode_t mode = st.st_mode & 07777;
  if (chmod(from.c_str(), mode | S_IWUSR) != 0) return error;
  if (rename(from.c_str(), to.c_str()) != 0) {
    const int again = errno;
    chmod(from.c_str(), mode);
    return again;
  }
  chmod(to.c_str(), mode);
  return 0;
}

// Opens a file for reading only when it is a regular file, checked before the open and again on
// what was opened; *st describes it. With expected (what a walk of a folder found under that
// name, without following a link), what was opened must be that same file: a name replaced
// meanwhile (by a link to a file elsewhere) is not read.
VError OpenRegular(const std::string& path, int* fd, struct stat* st, FileSystemFailure* failure,
                   const struct stat* expected = nullptr) {
  *fd = -1;
  if (stat(path.c_str(), st) != 0) return Fail(VE_FS_FILE_NOT_FOUND, failure, path, errno);
  if (!S_ISREG(st->st_mode))
    return Fail(VE_FS_NOT_A_FILE, failure, path, S_ISDIR(st->st_mode) ? EISDIR : EOPNOTSUPP);
  // Should the name lead to a pipe by the time it is opened, O_NONBLOCK keeps the open from
  // waiting for a writer; the check after the open catches it (on a regular file the flag does
  // nothing).
  int in = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (in < 0) return Fail(VE_FS_CANNOT_READ, failure, path, errno);
  const int statError = fstat(in, st) != 0 ? errno : S_ISREG(st->st_mode) ? 0 : EOPNOTSUPP;
  if (statError != 0) {
    close(in);
    return Fail(VE_FS_NOT_A_FILE, failure, path, statError);
  }
  if (expected != nullptr && !SameObject(*expected, *st)) {
    close(in);
    return Fail(VE_FS_CANNOT_COPY, failure, path, EAGAIN);
  }
  *fd = in;
  return VE_OK;
}

// The mode of a copy of the file st describes, now open as out. A copy that belongs to another
// owner or group than the file (an updater run by root copying a user's files) keeps no
// set-user-ID or set-group-ID bit: the user's program would otherwise run as root.
mode_t CopyMode(const struct stat& st, int out) {
  mode_t mode = st.st_mode & 07777;
  struct stat made;
  const bool known = fstat(out, &made) == 0;
  if (!known || made.st_uid != st.st_uid) mode &= ~S_ISUID;
  if (!known || made.st_gid != st.st_gid) mode &= ~S_ISGID;
  return mode;
}

// Copies the regular file source (the file expected describes, when given) into the new file
// destination.
VError CopyRegularFile(const std::string& source, const struct stat* expected,
                       const std::string& destination, FileSystemFailure* failure) {
  int in = -1;
  struct stat st;
  if (VError e = OpenRegular(source, &in, &st, failure, expected)) return e;
  int out = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    close(in);
    return Fail(VE_FS_CANNOT_COPY, failure, destination, error);
  }
  // The first failing call names the path and the reason.
  std::string failedPath;
  int error = 0;
  auto failed = [&](const std::string& path) {
    if (failedPath.empty()) {
      failedPath = path;
      error = errno;
    }
  };
  // Only the file's stretches of data are copied, each to the same offset: the holes between
  // them (never written) stay holes in the copy, which the length set at the end closes. The
  // kernel copies without a round trip through this process where it can.
  bool kernelCopy = true;
  bool shrank = false;  // the file ended early: it shrank meanwhile
  off_t copied = 0;     // where the last stretch copied ends
  for (off_t pos = 0; failedPath.empty() && !shrank && pos < st.st_size;) {
    off_t data = lseek(in, pos, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // a hole up to the end
    if (data < 0) data = pos;               // holes unknown here: everything is data
    if (data >= st.st_size) break;
    off_t hole = lseek(in, data, SEEK_HOLE);
    if (hole <= data || hole > st.st_size) hole = st.st_size;
    off_t at = data;
    while (failedPath.empty() && at < hole) {
      ssize_t n;
      if (kernelCopy) {
        loff_t from = at, to = at;
        n = copy_file_range(in, &from, out, &to, static_cast<size_t>(hole - at), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
          kernelCopy = false;
          continue;
        }
        if (n < 0) failed(destination);  // mostly the writing side: no space, a size limit
        if (n == 0) {
          // The end of the file for the kernel (which some file systems answer early): the
          // reads below tell whether it shrank meanwhile.
          kernelCopy = false;
          continue;
        }
      } else {
        static thread_local std::vector<char> buffer(1 << 16);
        const size_t want = static_cast<size_t>(std::min<off_t>(hole - at, buffer.size()));
        n = pread(in, buffer.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed(source);
        if (n > 0 && !WriteAllAt(out, buffer.data(), static_cast<size_t>(n), at)) failed(destination);
      }
      if (n <= 0) {
        shrank = n == 0;
        break;
      }
      at += n;
    }
    copied = at;
    pos = hole;
  }
  if (failedPath.empty() && ftruncate(out, shrank ? copied : st.st_size) != 0) failed(destination);
  if (failedPath.empty() && fchmod(out, CopyMode(st, out)) != 0) failed(destination);
  if (close(out) != 0) failed(destination);
  close(in);
  if (!failedPath.empty()) {
    unlink(destination.c_str());
    return Fail(VE_FS_CANNOT_COPY, failure, failedPath, error);
  }
  return VE_OK;
}

}  // namespace

VError CopyFileData(const std::string& source, const std::string& destination,
                    FileSystemFailure* failure) {
  return CopyRegularFile(source, nullptr, destination, failure);
}

VError ReadRegularFile(const VFilePath& file, std::string& bytes, FileSystemFailure* failure) {
  bytes.clear();
  const std::string path = file.GetPathNoSlash();
  int in = -1;
  struct stat st;
  if (VError e = OpenRegular(path, &in, &st, failure)) return e;
  VError result = VE_OK;
  try {
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 14];
    for (;;) {
      ssize_t n = read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = Fail(VE_FS_CANNOT_READ, failure, path, errno);
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    result = Fail(VE_FS_CANNOT_READ, failure, path, ENOMEM);
  }
  close(in);
  if (result) bytes.clear();
  return result;
}

bool VFile::Exists() const {
  struct stat st;
  return !fPath.IsEmpty() && stat(fPath.GetPathNoSlash().c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

VError VFile::CopyTo(const VFilePath& destination, int options, FileSystemFailure* failure) const {
  if (fPath.IsEmpty() || destination.IsEmpty()) return VE_FS_INVALID_PATH;
  std::string temp = TempNameBeside(destination);
  if (VError e = CopyFileData(fPath.GetPath(), temp, failure)) return e;
  std::string dest = destination.GetPathNoSlash();
  int flags = (options & FCP_Overwrite) ? 0 : RENAME_NOREPLACE;
  int rc = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dest.c_str(), flags);
  if (rc != 0 && flags != 0 && errno == EINVAL) {
    // File systems without no-replace renames: check first.
    struct stat st;
    if (lstat(dest.c_str(), &st) == 0) {
      rc = -1;
      errno = EEXIST;
    } else {
      rc = rename(temp.c_str(), dest.c_str());
    }
  }
  if (rc != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return Fail(VE_FS_CANNOT_COPY, failure, dest, error);
  }
  return VE_OK;
}

VError VFile::MAC_SetPermissions(uint32_t mode) const {
  return chmod(fPath.GetPath().c_str(), mode & 07777) == 0 ? VE_OK : VE_FS_CANNOT_SET_PERMISSIONS;
}

VError VFile::Delete() const {
  return unlink(fPath.GetPath().c_str()) == 0 ? VE_OK : VE_FS_CANNOT_DELETE;
}

bool VFolder::Exists() const {
  struct stat st;
  return !fPath.IsEmpty() && stat(fPath.GetPathNoSlash().c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

VError VFolder::CreateRecursive(std::vector<VFilePath>* created) const {
  if (fPath.IsEmpty()) return VE_FS_INVALID_PATH;
  if (Exists()) return VE_OK;
  VFilePath parent = fPath.GetParent();
  if (parent.IsEmpty()) return VE_FS_CANNOT_CREATE_FOLDER;
  if (VError e = VFolder(parent).CreateRecursive(created)) return e;
  if (mkdir(fPath.GetPathNoSlash().c_str(), 0755) != 0) {
    if (errno == EEXIST && Exists()) return VE_OK;
    return VE_FS_CANNOT_CREATE_FOLDER;
  }
  if (created) created->push_back(fPath.AsFolder());
  return VE_OK;
}

VError VFolder::DeleteWithContents() const {
  MakeFoldersDeletable(fPath.GetPathNoSlash());
  std::error_code ec;
  std::filesystem::remove_all(fPath.GetPathNoSlash(), ec);
  return ec ? VE_FS_CANNOT_DELETE : VE_OK;
}

VError VFolder::DeleteIfEmpty() const {
  return rmdir(fPath.GetPathNoSlash().c_str()) == 0 ? VE_OK : VE_FS_CANNOT_DELETE;
}

VError VFolder::CopyTo(const VFilePath& destination, int /*options*/, const CopyStepHook& hook,
                       FileSystemFailure* failure) const {
  if (fPath.IsEmpty() || destination.IsEmpty()) return VE_FS_INVALID_PATH;
  if (!Exists()) return Fail(VE_FS_FOLDER_NOT_FOUND, failure, fPath.GetPath(), ENOENT);
  return CopyTree(fPath.GetPathNoSlash(), destination.GetPathNoSlash(), hook, failure);
}

VError VFolder::CopyContentsTo(const VFilePath& destination, int /*options*/,
                               const CopyStepHook& hook, FileSystemFailure* failure) const {
  if (fPath.IsEmpty() || destination.IsEmpty()) return VE_FS_INVALID_PATH;
  struct stat st;
  if (stat(fPath.GetPathNoSlash().c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Fail(VE_FS_FOLDER_NOT_FOUND, failure, fPath.GetPath(), ENOENT);
  return CopyFolderContent(fPath.GetPathNoSlash(), st, destination.GetPathNoSlash(), hook, failure);
}

VError VFolder::MoveToTrash() const {
  if (!Exists()) return VE_FS_FOLDER_NOT_FOUND;
  std::string trash = TrashFolder();
  if (trash.empty()) return VE_FS_INVALID_PATH;
  VFilePath files = VFilePath::FolderFromPosix(trash + "/files");
  VFilePath info = VFilePath::FolderFromPosix(trash + "/info");
  if (VFolder(files).CreateRecursive() || VFolder(info).CreateRecursive())
    return VE_FS_CANNOT_CREATE_FOLDER;
  chmod(trash.c_str(), 0700);

  // Reserve a name by creating its information file exclusively. The information file's name
  // adds ".trashinfo" to it, and a taken name a number.
  const std::string infoTail = ".trashinfo";
  std::string base = NameWithin(fPath.GetName(), NAME_MAX - infoTail.size() - 6), name, infoPath;
  int fd = -1;
  for (int n = 1; n < 100000 && fd < 0; ++n) {
    name = n == 1 ? base : base + " " + std::to_string(n);
    infoPath = info.GetPath() + name + infoTail;
    struct stat st;
    if (lstat((files.GetPath() + name).c_str(), &st) == 0) continue;
    fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return VE_FS_CANNOT_WRITE;
  }
  if (fd < 0) return VE_FS_CANNOT_WRITE;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char date[32];
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string text = "[Trash Info]\nPath=" + PercentEncode(fPath.GetPathNoSlash()) +
                     "\nDeletionDate=" + date + "\n";
  bool ok = WriteAll(fd, text.data(), text.size());
  if (close(fd) != 0) ok = false;
  std::string target = files.GetPath() + name;
  VError result = ok ? VE_OK : VE_FS_CANNOT_WRITE;
  bool complete = false;  // the trash holds a complete copy, which keeps its information file
  if (!result) {
    const int error = RenameFolderAway(fPath.GetPathNoSlash(), target);
    if (error == EXDEV) {
      result = CopyTree(fPath.GetPathNoSlash(), target, {}, nullptr);
      if (!result) {
        complete = true;
        result = DeleteWithContents();
      } else {
        VFolder(VFilePath::FolderFromPosix(target)).DeleteWithContents();
      }
    } else if (error != 0) {
      result = VE_FS_CANNOT_RENAME;
    }
  }
  if (result && !complete) unlink(infoPath.c_str());
  return result;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;  // nothing written (a full disk) is no progress
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

VFilePath ResolvePathIgnoringCase(const VFilePath& path) {
  struct stat st;
  if (path.IsEmpty() || lstat(path.GetPathNoSlash().c_str(), &st) == 0) return path;
  // Walk down from the root, matching each name exactly or else without regard to case.
  std::string resolved;
  std::string p = path.GetPathNoSlash();
  size_t i = 1;
  while (i <= p.size()) {
    size_t slash = p.find('/', i);
    if (slash == std::string::npos) slash = p.size();
    std::string name = p.substr(i, slash - i);
    std::string candidate = resolved + "/" + name;
    if (lstat(candidate.c_str(), &st) != 0) {
      DIR* dir = opendir(resolved.empty() ? "/" : resolved.c_str());
      if (!dir) return path;
      bool found = false;
      while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
          candidate = resolved + "/" + entry->d_name;
          found = true;
          break;
        }
      }
      closedir(dir);
      if (!found) return path;
    }
    resolved = candidate;
    i = slash + 1;
  }
  return path.IsFolder() ? VFilePath::FolderFromPosix(resolved) : VFilePath::FromPosix(resolved);
}

}  // namespace qorn
