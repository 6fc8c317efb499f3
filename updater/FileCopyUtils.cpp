#include "FileCopyUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "VUpdateEngineError.h"

using qorn::VError;
using qorn::VFilePath;

namespace FileCopyUtils {

namespace {

uint64_t gCount = 0;
uint64_t gFailAt = 0;
bool gExchangeAvailable = true;
RenameObserver gRenameObserver = nullptr;

// Counts one operation; true when the test hook wants it to fail.
bool NextOperationFails() {
  ++gCount;
  return gFailAt != 0 && gCount == gFailAt;
}

}  // namespace

void SetFailingOperation(uint64_t k) { gFailAt = k; }
uint64_t GetOperationCount() { return gCount; }
void ResetOperationCount() { gCount = 0; }
void SetExchangeAvailable(bool available) { gExchangeAvailable = available; }
void SetRenameObserver(RenameObserver observer) { gRenameObserver = observer; }

VError MakeFolders(const VFilePath& folder, std::vector<VFilePath>* created) {
  if (folder.IsEmpty()) return qorn::VE_FS_INVALID_PATH;
  qorn::VFolder f(folder.AsFolder());
  if (f.Exists()) return qorn::VE_OK;
  if (VError e = MakeFolders(folder.GetParent(), created)) return e;
  if (NextOperationFails()) return qorn::VE_FS_CANNOT_CREATE_FOLDER;
  return f.CreateRecursive(created);
}

VError CopyFile(const VFilePath& source, const VFilePath& destination, int options) {
  if (NextOperationFails()) return VE_FILEOPS_INJECTED_FAILURE;
  return qorn::VFile(source).CopyTo(destination, options);
}

VError CopyFolder(const VFilePath& source, const VFilePath& destination) {
  return qorn::VFolder(source).CopyTo(destination, qorn::FCP_Overwrite, [](const VFilePath&) {
    return NextOperationFails() ? VE_FILEOPS_INJECTED_FAILURE : qorn::VE_OK;
  });
}

VError FlushToDisk(const VFilePath& folder) {
  if (NextOperationFails()) return VE_FILEOPS_INJECTED_FAILURE;
  int fd = open(folder.GetPathNoSlash().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return qorn::VE_FS_CANNOT_WRITE;
  int rc = syncfs(fd);
  close(fd);
  return rc == 0 ? qorn::VE_OK : qorn::VE_FS_CANNOT_WRITE;
}

VError RenameNoReplace(const VFilePath& from, const VFilePath& to) {
  if (NextOperationFails()) return VE_FILEOPS_INJECTED_FAILURE;
  std::string a = from.GetPathNoSlash(), b = to.GetPathNoSlash();
  int rc = renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // No no-replace renames here: check, then rename (rename would replace an empty folder).
    struct stat st;
    rc = lstat(b.c_str(), &st) == 0 ? -1 : rename(a.c_str(), b.c_str());
  }
  if (rc != 0) return qorn::VE_FS_CANNOT_RENAME;
  if (gRenameObserver) gRenameObserver("rename", from, to);
  return qorn::VE_OK;
}

ExchangeResult Exchange(const VFilePath& a, const VFilePath& b) {
  if (!gExchangeAvailable) return ExchangeResult::kUnsupported;
  if (NextOperationFails()) return ExchangeResult::kFailed;
  int rc = renameat2(AT_FDCWD, a.GetPathNoSlash().c_str(), AT_FDCWD, b.GetPathNoSlash().c_str(),
                     RENAME_EXCHANGE);
  if (rc == 0) {
    if (gRenameObserver) gRenameObserver("exchange", a, b);
    return ExchangeResult::kDone;
  }
  return (errno == EINVAL || errno == ENOSYS) ? ExchangeResult::kUnsupported
                                              : ExchangeResult::kFailed;
}

VError DeleteFolder(const VFilePath& folder) {
  if (NextOperationFails()) return VE_FILEOPS_INJECTED_FAILURE;
  return qorn::VFolder(folder).DeleteWithContents();
}

void DeleteEmptyFolders(const std::vector<VFilePath>& folders) {
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) qorn::VFolder(*it).DeleteIfEmpty();
}

}  // namespace FileCopyUtils

VError RobustCopyFile(const VFilePath& source, const VFilePath& destination, int options) {
  VFilePath folder = destination.GetParent();
  if (VError e = FileCopyUtils::MakeFolders(folder, nullptr)) return ThrowErrorWithPath(e, folder);
  if (FileCopyUtils::CopyFile(source, destination, options) != qorn::VE_OK)
    return ThrowErrorWithPaths(VE_UPDATER_CANNOT_COPY_FILE, source, destination);
  return qorn::VE_OK;
}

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
    if (name == "." || name == "..") continue;
    VFilePath from = VFilePath::FromPosix(source.GetPath().GetPath() + name);
    VFilePath to = VFilePath::FromPosix(destination.GetPath().GetPath() + name);
    struct stat st;
    if (lstat(from.GetPath().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      result = FileCopyUtils::CopyFile(from, to, options);
    } else {
      result = FileCopyUtils::CopyFolder(from, to);
    }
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
  if (!folder.IsFolder()) return qorn::VE_FS_INVALID_PATH;
  return FindFileByExt(qorn::VFolder(folder), ext, out);
}
