// Files by UTF-8 path. Linux takes the UTF-8 bytes as they are; Windows is handed UTF-16
// through its wide functions, so every name reaches the file system whole.
//
// Thread-safe: nothing here keeps state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tkport {

// The 0-terminated text in the system's ANSI code page (the form in which the host passes paths
// to the older plug-in interface) as UTF-8; empty for a null or empty text.
std::string AnsiToUtf8(const char* ansi);

// fopen of a UTF-8 path with a mode of fopen ("rb", "wb", ...). The stream is not inherited by
// the programs that the process starts, where the system lets that be said.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A new empty file beside `target` (in its folder, under a hidden name of its own), open for
// binary writing, with the permissions of the file at `target` (on Windows its attributes:
// hidden, system, archive, not indexed) or, without one, those that new files get. Its path goes
// to *path. Null when no file could be made.
std::FILE* CreateFileBeside(const std::string& target, std::string* path);

// Gives the file at `path`, made by other means to replace `target`, what CreateFileBeside gives
// its file: the permissions (on Windows the attributes) of the file at `target`, or without one
// those that new files get. False when the system refused.
[[nodiscard]] bool TakeAttributesOf(const std::string& target, const std::string& path);

// Whether a file may be written at `path`: nothing is there, or a regular file that may be
// written.
bool MayWriteFile(const std::string& path);

// Flushes the stream and has the system put its data on the disk; false when either failed.
[[nodiscard]] bool SyncFile(std::FILE* stream);

// Moves the stream to `offset` bytes from the file's start, however large (fseek takes a long,
// which has 32 bits on Windows); false when the system refused.
[[nodiscard]] bool SeekFile(std::FILE* stream, uint64_t offset);

// Puts the file at `from` in the place of `to` in one step, replacing a file there; the name
// `from` goes away. False when the system refused.
[[nodiscard]] bool RenameOver(const std::string& from, const std::string& to);

// Removes the file; false when there was none or the system refused, with errno saying why.
bool RemoveFile(const std::string& path);

// What is at a path.
enum class PathKind { Nothing, File, Folder };
PathKind KindOfPath(const std::string& path);

// open() of a UTF-8 path with the flags and permissions of open(), in binary mode and not
// inherited by the programs that the process starts; -1 with errno set when it failed. The
// descriptor is written with write() and closed with close(), which both systems have.
int OpenDescriptor(const std::string& path, int flags, int permissions);

}  // namespace tkport
