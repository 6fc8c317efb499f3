// Mac-style file calls over the file system: a file reference is a UTF-8 path, files are
// created empty, opened by reference number and written at their position.
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "quimbal/quimbal.h"
#include "portable/Files.h"

namespace {

std::map<int16_t, int>& OpenFiles() {
  static auto* files = new std::map<int16_t, int>;
  return *files;
}
int16_t gNextRef = 1;

QbErr FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return qbDirNotFound;
    case EEXIST:
      return qbDuplicateFile;
    case ENOMEM:
      return qbMemFull;
    default:
      return qbIOErr;
  }
}

bool ParentExists(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
  return tkport::KindOfPath(parent) == tkport::PathKind::Folder;
}

}  // namespace

extern "C" {

QbErr qb_FSMakeFSSpec(int16_t /*volume*/, int32_t /*directory*/, const char* ansiPath,
                      QbFileSpec* fileSpec) {
  if (fileSpec == nullptr) return qbParamErr;
  fileSpec->path[0] = 0;
  const std::string path = tkport::AnsiToUtf8(ansiPath);
  if (path.empty() || path.size() >= sizeof fileSpec->path) return qbParamErr;
  std::memcpy(fileSpec->path, path.c_str(), path.size() + 1);
  return tkport::KindOfPath(fileSpec->path) != tkport::PathKind::Nothing ? qbNoErr : qbFileNotFound;
}

QbErr qb_FSpCreate(const QbFileSpec* fileSpec, int32_t /*creator*/, int32_t /*fileType*/,
                   int16_t /*script*/) {
  // Type and creator codes have no place on this file system.
  if (fileSpec == nullptr || fileSpec->path[0] == 0) return qbParamErr;
  if (!ParentExists(fileSpec->path)) return qbDirNotFound;
  const int fd = tkport::OpenDescriptor(fileSpec->path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return FromErrno(errno);
  close(fd);
  return qbNoErr;
}

QbErr qb_FSpDelete(const QbFileSpec* fileSpec) {
  if (fileSpec == nullptr || fileSpec->path[0] == 0) return qbParamErr;
  if (!tkport::RemoveFile(fileSpec->path)) return errno == ENOENT ? qbFileNotFound : FromErrno(errno);
  return qbNoErr;
}

QbErr qb_FSpOpenDF(const QbFileSpec* fileSpec, int8_t permission, int16_t* refNum) {
  if (fileSpec == nullptr || refNum == nullptr) return qbParamErr;
  *refNum = 0;
  const int flags = permission == 1 ? O_RDONLY : permission == 2 ? O_WRONLY : O_RDWR;
  const int fd = tkport::OpenDescriptor(fileSpec->path, flags, 0);
  if (fd < 0) return errno == ENOENT ? qbFileNotFound : FromErrno(errno);
  if (gNextRef <= 0) gNextRef = 1;
  while (OpenFiles().count(gNextRef) != 0) ++gNextRef;
  *refNum = gNextRef++;
  OpenFiles()[*refNum] = fd;
  return qbNoErr;
}

QbErr qb_FSWrite(int16_t refNum, int32_t* count, const void* buffer) {
  auto it = OpenFiles().find(refNum);
  if (it == OpenFiles().end()) return qbBadFileRef;
  if (count == nullptr || *count < 0 || (buffer == nullptr && *count > 0)) return qbParamErr;
  const char* bytes = static_cast<const char*>(buffer);
  int32_t written = 0;
  while (written < *count) {
    const auto n = write(it->second, bytes + written, static_cast<unsigned>(*count - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *count = written;
      return qbIOErr;
    }
    written += static_cast<int32_t>(n);
  }
  return qbNoErr;
}

QbErr qb_FSClose(int16_t refNum) {
  auto it = OpenFiles().find(refNum);
  if (it == OpenFiles().end()) return qbBadFileRef;
  const int result = close(it->second);
  OpenFiles().erase(it);
  return result == 0 ? qbNoErr : qbIOErr;
}

}  // extern "C"
