// The updater's file operations. Every operation that the swap and the migration make on disk
// goes through here and is counted, so that a test can make the k-th one fail. Operations that
// take a failure record fill it when they fail: the path they were working on and the system's
// error number (0 for a failure the test hook made).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qorn/VError.h"
#include "qorn/VFilePath.h"
#include "qorn/VFileSystem.h"

constexpr qorn::VError VE_FILEOPS_INJECTED_FAILURE = qorn::MakeError(qorn::Signature("qorn"), 699);

namespace FileCopyUtils {

// Test hooks: fail the k-th counted operation from now on (0 turns it off), read the count,
// and pretend that the file system cannot exchange two names in one step.
void SetFailingOperation(uint64_t k);
uint64_t GetOperationCount();
void ResetOperationCount();
void SetExchangeAvailable(bool available);
// Measurement hook: called after each rename or exchange that succeeded, with its two paths.
using RenameObserver = void (*)(const char* operation, const qorn::VFilePath& from,
                                const qorn::VFilePath& to);
void SetRenameObserver(RenameObserver observer);
// Test hook: called before each counted operation with its number (from 1 after a reset), so
// that a test can stop or end the process at a chosen step.
using OperationObserver = void (*)(uint64_t count);
void SetOperationObserver(OperationObserver observer);

// Creates the folder and its missing parents (one operation per folder made); the folders
// made are appended to created.
qorn::VError MakeFolders(const qorn::VFilePath& folder, std::vector<qorn::VFilePath>* created);
// Copies one file (one operation).
qorn::VError CopyFile(const qorn::VFilePath& source, const qorn::VFilePath& destination,
                      int options, qorn::FileSystemFailure* failure = nullptr);
// Copies a folder tree to a new folder (one operation per item created).
qorn::VError CopyFolder(const qorn::VFilePath& source, const qorn::VFilePath& destination,
                        qorn::FileSystemFailure* failure = nullptr);
// Copies a folder's content and mode into an existing folder (one operation per item created).
qorn::VError CopyFolderContent(const qorn::VFilePath& source, const qorn::VFilePath& destination,
                               qorn::FileSystemFailure* failure = nullptr);
// Writes the file system's pending data of the folder to the disk (one operation), so that a
// copy renamed into place after it is complete even after a power failure.
qorn::VError FlushToDisk(const qorn::VFilePath& folder, qorn::FileSystemFailure* failure = nullptr);
// Renames; fails when something stands at the destination (one operation). The failure names
// the destination when that was the reason (EEXIST or ENOTEMPTY), else the item renamed.
qorn::VError RenameNoReplace(const qorn::VFilePath& from, const qorn::VFilePath& to,
                             qorn::FileSystemFailure* failure = nullptr);
// Two renames as above, back to back (two operations): everything they need is ready before the
// first, so that the time between them is no longer than the second rename. When the second
// fails, the first is undone at once; *renamed says how many renames stand at the end (1 only
// when the first could not be undone).
qorn::VError RenamePair(const qorn::VFilePath& firstFrom, const qorn::VFilePath& firstTo,
                        const qorn::VFilePath& secondFrom, const qorn::VFilePath& secondTo,
                        int* renamed, qorn::FileSystemFailure* failure = nullptr);

enum class ExchangeResult { kDone, kUnsupported, kFailed };
// Swaps the names of two existing items in one step (one operation).
ExchangeResult Exchange(const qorn::VFilePath& a, const qorn::VFilePath& b,
                        qorn::FileSystemFailure* failure = nullptr);
// Makes a new folder in parent named prefix followed by six letters or digits that no other item
// there has (as mkdtemp makes them), readable by its owner only (one operation). Each name is
// handed to beforeMaking (when given) before the folder is made under it. A failure names the
// parent.
qorn::VError MakeUniqueFolder(const qorn::VFilePath& parent, const std::string& prefix,
                              qorn::VFilePath* made, qorn::FileSystemFailure* failure = nullptr,
                              const std::function<void(const qorn::VFilePath&)>& beforeMaking = {});
// Opens the file for reading and writing, creating it when missing, never through a link (one
// operation); *fd is the open descriptor. A file that cannot be created names its folder.
qorn::VError OpenLockFile(const qorn::VFilePath& file, int* fd,
                          qorn::FileSystemFailure* failure = nullptr);
// Deletes a folder with its content, read-only folders in it too (one operation).
qorn::VError DeleteFolder(const qorn::VFilePath& folder);
// Deletes the folders (in reverse order) that are still empty.
void DeleteEmptyFolders(const std::vector<qorn::VFilePath>& folders);

}  // namespace FileCopyUtils

// Copies a file, creating the destination's folder when missing. Returns 0, or the code it
// pushed: the folder creation's code with "path", or ('UPTK', 8) with "srcPath" and "dstPath"
// (and "failedPath" and "reason").
qorn::VError RobustCopyFile(const qorn::VFilePath& source, const qorn::VFilePath& destination,
                            int options);

// Copies the content of the source folder into the destination folder (made when missing).
bool RobustCopyFolderContent(const qorn::VFolder& source, const qorn::VFolder& destination, int options);
bool RobustCopyFolderContent(const qorn::VFilePath& source, const qorn::VFilePath& destination,
                             int options);

// The first file (not folder) of the folder whose extension equals ext without regard to case.
qorn::VError FindFileByExt(const qorn::VFolder& folder, const qorn::VString& ext, qorn::VFilePath& out);
qorn::VError FindFileByExt(const qorn::VFilePath& folder, const qorn::VString& ext, qorn::VFilePath& out);
