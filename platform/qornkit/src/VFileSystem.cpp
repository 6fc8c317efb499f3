#include "qorn/VFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace qorn {

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string TempNameBeside(const VFilePath& destination) {
  static unsigned counter = 0;
  return destination.GetParent().GetPath() + "." + destination.GetName() + ".tmp" +
         std::to_string(getpid()) + "_" + std::to_string(++counter);
}

VError CopyTree(const std::string& source, const std::string& destination,
                const CopyStepHook& hook) {
  struct stat st;
  if (lstat(source.c_str(), &st) != 0) return VE_FS_FILE_NOT_FOUND;
  if (hook) {
    VFilePath dest = S_ISDIR(st.st_mode) ? VFilePath::FolderFromPosix(destination)
                                         : VFilePath::FromPosix(destination);
    if (VError e = hook(dest)) return e;
  }
  if (S_ISLNK(st.st_mode)) {
    std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
    ssize_t n = readlink(source.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return VE_FS_CANNOT_COPY;
    target.resize(static_cast<size_t>(n));
    return symlink(target.c_str(), destination.c_str()) == 0 ? VE_OK : VE_FS_CANNOT_COPY;
  }
  if (S_ISREG(st.st_mode)) return CopyFileData(source, destination);
  if (!S_ISDIR(st.st_mode)) return VE_FS_CANNOT_COPY;  // devices, pipes and sockets
  if (mkdir(destination.c_str(), 0700) != 0) return VE_FS_CANNOT_CREATE_FOLDER;
  DIR* dir = opendir(source.c_str());
  if (!dir) return VE_FS_CANNOT_COPY;
  VError result = VE_OK;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    result = CopyTree(source + "/" + name, destination + "/" + name, hook);
    if (result) break;
  }
  closedir(dir);
  if (!result && chmod(destination.c_str(), st.st_mode & 07777) != 0) result = VE_FS_CANNOT_COPY;
  return result;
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

}  // namespace

VError CopyFileData(const std::string& source, const std::string& destination) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return VE_FS_FILE_NOT_FOUND;
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return VE_FS_CANNOT_COPY;
  }
  int out = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return VE_FS_CANNOT_COPY;
  }
  bool ok = true;
  // The kernel copies without a round trip through this process where it can.
  bool kernelCopy = true;
  off_t left = st.st_size;
  while (ok && kernelCopy && left > 0) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      kernelCopy = false;
    } else if (n <= 0) {
      ok = n == 0;  // the file shrank meanwhile: what is left is copied below
      kernelCopy = false;
    } else {
      left -= n;
    }
  }
  if (ok && (!kernelCopy || left > 0)) {
    static thread_local std::vector<char> buffer(1 << 16);
    for (;;) {
      ssize_t n = read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
        ok = false;
        break;
      }
    }
  }
  if (ok && fchmod(out, st.st_mode & 07777) != 0) ok = false;
  if (close(out) != 0) ok = false;
  close(in);
  if (!ok) {
    unlink(destination.c_str());
    return VE_FS_CANNOT_COPY;
  }
  return VE_OK;
}

bool VFile::Exists() const {
  struct stat st;
  return !fPath.IsEmpty() && stat(fPath.GetPathNoSlash().c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

VError VFile::CopyTo(const VFilePath& destination, int options) const {
  if (fPath.IsEmpty() || destination.IsEmpty()) return VE_FS_INVALID_PATH;
  std::string temp = TempNameBeside(destination);
  if (VError e = CopyFileData(fPath.GetPath(), temp)) return e;
  std::string dest = destination.GetPathNoSlash();
  int flags = (options & FCP_Overwrite) ? 0 : RENAME_NOREPLACE;
  int rc = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dest.c_str(), flags);
  if (rc != 0 && flags != 0 && errno == EINVAL) {
    // File systems without no-replace renames: check first.
    struct stat st;
    rc = lstat(dest.c_str(), &st) == 0 ? -1 : rename(temp.c_str(), dest.c_str());
  }
  if (rc != 0) {
    unlink(temp.c_str());
    return VE_FS_CANNOT_COPY;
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
  std::error_code ec;
  std::filesystem::remove_all(fPath.GetPathNoSlash(), ec);
  return ec ? VE_FS_CANNOT_DELETE : VE_OK;
}

VError VFolder::DeleteIfEmpty() const {
  return rmdir(fPath.GetPathNoSlash().c_str()) == 0 ? VE_OK : VE_FS_CANNOT_DELETE;
}

VError VFolder::CopyTo(const VFilePath& destination, int /*options*/,
                       const CopyStepHook& hook) const {
  if (fPath.IsEmpty() || destination.IsEmpty()) return VE_FS_INVALID_PATH;
  if (!Exists()) return VE_FS_FOLDER_NOT_FOUND;
  return CopyTree(fPath.GetPathNoSlash(), destination.GetPathNoSlash(), hook);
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

  // Reserve a name by creating its information file exclusively.
  std::string base = fPath.GetName(), name, infoPath;
  int fd = -1;
  for (int n = 1; n < 100000 && fd < 0; ++n) {
    name = n == 1 ? base : base + " " + std::to_string(n);
    infoPath = info.GetPath() + name + ".trashinfo";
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
  if (!result && rename(fPath.GetPathNoSlash().c_str(), target.c_str()) != 0) {
    if (errno == EXDEV) {
      result = CopyTree(fPath.GetPathNoSlash(), target, {});
      if (!result) {
        result = DeleteWithContents();
      } else {
        VFolder(VFilePath::FolderFromPosix(target)).DeleteWithContents();
      }
    } else {
      result = VE_FS_CANNOT_RENAME;
    }
  }
  if (result) unlink(infoPath.c_str());
  return result;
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
