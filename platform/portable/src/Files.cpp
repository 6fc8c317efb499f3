#include "portable/Files.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "utf/Codec.h"
#else
#include <unistd.h>

#include "win32/ansi_text.h"
#endif

namespace tkport {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kSeparators = "/";
#endif

// Where the name of path starts: after its last separator, or on Windows after the drive of a
// path relative to that drive's current folder ("C:book.xls"; a colon elsewhere would name a
// stream of a file). 0 for a bare name.
size_t NameStartOf(const std::string& path) {
  const size_t separator = path.find_last_of(kSeparators);
  if (separator != std::string::npos) return separator + 1;
#ifdef _WIN32
  const auto letter = static_cast<unsigned char>(path.empty() ? 0 : path[0]);
  if (path.size() >= 2 && path[1] == ':' && ((letter | 0x20) >= 'a' && (letter | 0x20) <= 'z')) return 2;
#endif
  return 0;
}

// The path up to its name (empty for a bare name), and the name.
std::string FolderPrefixOf(const std::string& path) { return path.substr(0, NameStartOf(path)); }

std::string NameOf(const std::string& path) { return path.substr(NameStartOf(path)); }

// File systems take names of up to 255 bytes (Linux) or 255 UTF-16 units (Windows, never more
// units than UTF-8 bytes); the hidden name adds a dot before the target's name and at most 23
// characters after it.
constexpr size_t kLongestName = 255;
constexpr size_t kLongestHiddenAddition = 24;

// The hidden name's start beside target: its folder, a dot and the target's name, cut at a
// character's start where the whole hidden name would be too long for the file system (a target
// of the longest name could otherwise not be written).
std::string HiddenStemBeside(const std::string& target) {
  std::string name = NameOf(target);
  const size_t longest = kLongestName - kLongestHiddenAddition;
  if (name.size() > longest) {
    size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    name.resize(cut);
  }
  return FolderPrefixOf(target) + "." + name + ".";
}

#ifdef _WIN32

// A UTF-8 path as the wide functions take it; false for text that is not UTF-8, which would
// otherwise name another file.
bool Wide(const std::string& utf8, std::wstring& out) {
  std::u16string units;
  if (!tkutf::ToUtf16Strict(utf8, units)) return false;
  out.assign(units.begin(), units.end());
  return true;
}

#else

// The mode the new file gets: that of the file it replaces, else the usual one for new files.
mode_t TargetMode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

#endif

}  // namespace

#ifdef _WIN32

std::string AnsiToUtf8(const char* ansi) {
  if (ansi == nullptr || *ansi == 0) return {};
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  if (units <= 1) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), units);
  wide.resize(static_cast<size_t>(units - 1));  // without the terminator
  return tkutf::ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::wstring widePath;
  if (!Wide(path, widePath)) return nullptr;
  const std::string narrowMode(mode);
  std::FILE* file = _wfopen(widePath.c_str(), std::wstring(narrowMode.begin(), narrowMode.end()).c_str());
  // The run-time opens files inheritable by the programs the process starts.
  if (file != nullptr)
    SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), HANDLE_FLAG_INHERIT, 0);
  return file;
}

namespace {

// The attributes the new file gets: those of the file it replaces that describe the file rather
// than its content (hidden, system, archive, not indexed), so that a file the user hid stays
// hidden once replaced, as the file's permissions stay on other systems. A read-only target is
// refused before a file is made beside it (MayWriteFile).
DWORD TargetAttributes(const std::string& target) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  std::wstring wide;
  const DWORD existing = Wide(target, wide) ? GetFileAttributesW(wide.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      (existing & kKept) == 0) {
    return FILE_ATTRIBUTE_NORMAL;
  }
  return existing & kKept;
}

}  // namespace

std::FILE* CreateFileBeside(const std::string& target, std::string* path) {
  const std::string stem = HiddenStemBeside(target);
  const DWORD attributes = TargetAttributes(target);
  const unsigned long process = GetCurrentProcessId();
  for (unsigned long attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = stem + std::to_string(process) + "-" +
                                  std::to_string(GetTickCount64() % 1000000) + "-" +
                                  std::to_string(attempt);
    std::wstring wide;
    if (!Wide(candidate, wide)) return nullptr;
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
    std::FILE* file = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
      if (descriptor >= 0) _close(descriptor); else CloseHandle(handle);
      DeleteFileW(wide.c_str());
      return nullptr;
    }
    *path = candidate;
    return file;
  }
  return nullptr;
}

bool TakeAttributesOf(const std::string& target, const std::string& path) {
  const DWORD attributes = TargetAttributes(target);
  if (attributes == FILE_ATTRIBUTE_NORMAL) return true;  // a new file's own attributes stay
  std::wstring wide;
  return Wide(path, wide) && SetFileAttributesW(wide.c_str(), attributes) != 0;
}

bool MayWriteFile(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

bool SyncFile(std::FILE* stream) {
  return std::fflush(stream) == 0 && _commit(_fileno(stream)) == 0;
}

bool SeekFile(std::FILE* stream, uint64_t offset) {
  return offset <= static_cast<uint64_t>(INT64_MAX) && _fseeki64(stream, static_cast<int64_t>(offset), SEEK_SET) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  std::wstring wideFrom, wideTo;
  return Wide(from, wideFrom) && Wide(to, wideTo) &&
         MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide)) {
    errno = ENOENT;
    return false;
  }
  return _wunlink(wide.c_str()) == 0;
}

PathKind KindOfPath(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide)) return PathKind::Nothing;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Nothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

int OpenDescriptor(const std::string& path, int flags, int permissions) {
  std::wstring wide;
  if (!Wide(path, wide)) {
    errno = ENOENT;
    return -1;
  }
  const int windowsPermissions = (permissions & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  return _wopen(wide.c_str(), flags | _O_BINARY | _O_NOINHERIT, windowsPermissions);
}

#else

std::string AnsiToUtf8(const char* ansi) { return tkwin::AnsiToUtf8(ansi); }

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

std::FILE* CreateFileBeside(const std::string& target, std::string* path) {
  std::string candidate = HiddenStemBeside(target) + "XXXXXX";
  const int descriptor = mkstemp(candidate.data());
  if (descriptor < 0) return nullptr;
  fchmod(descriptor, TargetMode(target));
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    close(descriptor);
    unlink(candidate.c_str());
    return nullptr;
  }
  *path = candidate;
  return file;
}

bool TakeAttributesOf(const std::string& target, const std::string& path) {
  return chmod(path.c_str(), TargetMode(target)) == 0;
}

bool MayWriteFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

bool SyncFile(std::FILE* stream) { return std::fflush(stream) == 0 && fsync(fileno(stream)) == 0; }

bool SeekFile(std::FILE* stream, uint64_t offset) {
  return offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
         fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

PathKind KindOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return PathKind::Nothing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

int OpenDescriptor(const std::string& path, int flags, int permissions) {
  return open(path.c_str(), flags | O_CLOEXEC, permissions);
}

#endif

}  // namespace tkport
