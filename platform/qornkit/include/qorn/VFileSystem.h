// Files and folders of the class library over POSIX. Operations return an error code and push
// nothing: callers decide which error to report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qorn/VError.h"
#include "qorn/VFilePath.h"

namespace qorn {

// Copy option 4: a file already at the destination is replaced.
constexpr int FCP_Overwrite = 4;

// Called before a copy creates each file, folder or link (with its destination path); a
// non-zero result stops the copy with that error.
using CopyStepHook = std::function<VError(const VFilePath& destination)>;

// Where a file-system operation stopped: the path of the item it was working on (source or
// destination, whichever the failing call was given) and the system's error number, 0 when the
// reason was not the system's (a copy hook's refusal).
struct FileSystemFailure {
  std::string path;
  int systemError = 0;
};

class VFile {
 public:
  explicit VFile(VFilePath path) : fPath(std::move(path)) {}
  const VFilePath& GetPath() const { return fPath; }

  bool Exists() const;  // a regular file, or a link to one
  // Copies the content and the mode into a new file beside the destination, then renames it
  // over the destination (which must not exist unless options hold FCP_Overwrite). On failure,
  // *failure (when given) says where and why.
  VError CopyTo(const VFilePath& destination, int options,
                FileSystemFailure* failure = nullptr) const;
  VError MAC_SetPermissions(uint32_t mode) const;
  VError Delete() const;

 private:
  VFilePath fPath;
};

class VFolder {
 public:
  explicit VFolder(VFilePath path) : fPath(std::move(path)) {}
  const VFilePath& GetPath() const { return fPath; }

  bool Exists() const;  // a folder, or a link to one
  // Creates the folder and its missing parents; the folders made are appended to created.
  VError CreateRecursive(std::vector<VFilePath>* created = nullptr) const;
  // Deletes the folder with its content, read-only folders in it too.
  VError DeleteWithContents() const;
  // Removes the folder only when it is empty.
  VError DeleteIfEmpty() const;
  // Copies the folder, its content, links and modes as a new folder at destination (which
  // must not exist), calling the hook before each item it creates. On failure, *failure (when
  // given) names the first item that failed and why. An item replaced while it is copied (by a
  // link to somewhere else) fails with EAGAIN rather than being followed; a copied file whose
  // owner or group differs from the copy's keeps no set-user-ID or set-group-ID bit.
  VError CopyTo(const VFilePath& destination, int options, const CopyStepHook& hook = {},
                FileSystemFailure* failure = nullptr) const;
  // The same into the existing folder destination: the content, and the folder's mode (of the
  // folder a link leads to, when this folder is a link).
  VError CopyContentsTo(const VFilePath& destination, int options, const CopyStepHook& hook = {},
                        FileSystemFailure* failure = nullptr) const;
  // Moves the folder into the user's trash (the freedesktop trash of the home folder), a
  // read-only folder too; across devices it is copied, then deleted (when the folder cannot be
  // deleted whole, the complete copy stays in the trash and the result is an error).
  VError MoveToTrash() const;

 private:
  VFilePath fPath;
};

// The existing path whose names match the given one without regard to case, the exact
// spelling first; the path itself when nothing matches.
VFilePath ResolvePathIgnoringCase(const VFilePath& path);

// The whole content of a file that is a regular file (or a link to one). That is checked before
// the file is opened, and the open never waits, so that a folder, a pipe or a device where a file
// is expected gives an error (VE_FS_NOT_A_FILE) rather than an exception or a wait for a writer;
// a read that fails gives VE_FS_CANNOT_READ, never an exception. Every file the library reads
// from outside (JSON, property lists, texts) is read through here, and a copied file is opened
// the same way.
VError ReadRegularFile(const VFilePath& file, std::string& bytes,
                       FileSystemFailure* failure = nullptr);

// Copies one regular file's data and mode into a new file (never replacing one); the file's
// holes stay holes.
VError CopyFileData(const std::string& source, const std::string& destination,
                    FileSystemFailure* failure = nullptr);

// Writes all of data to the file descriptor (a write cut short goes on with the rest); false
// when a write fails.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace qorn
