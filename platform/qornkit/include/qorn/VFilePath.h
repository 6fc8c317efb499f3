// A file-system path: a file path, or a folder path that ends with '/'. Empty until set.
// Paths are absolute POSIX paths, lexically normalised ("." and ".." folded).
#pragma once

#include <string>

#include "qorn/VString.h"

namespace qorn {

class VFilePath {
 public:
  VFilePath() = default;
  // A POSIX path, made absolute against the current folder; it is a folder path when it ends
  // with '/'. An empty text gives an empty path.
  static VFilePath FromPosix(const std::string& posix);
  static VFilePath FolderFromPosix(const std::string& posix);

  bool IsEmpty() const { return fPath.empty(); }
  bool IsFolder() const { return !fPath.empty() && fPath.back() == '/'; }
  bool IsFile() const { return !fPath.empty() && fPath.back() != '/'; }

  // The path text; a folder path keeps its trailing '/'.
  const std::string& GetPath() const { return fPath; }
  // The path without the trailing '/' of a folder (the root stays "/").
  std::string GetPathNoSlash() const;

  // The last name (file name with extension, or folder name).
  std::string GetName() const;
  std::string GetNameWithoutExtension() const;
  std::string GetExtension() const;

  // The folder that holds this file or folder (empty for the root).
  VFilePath GetParent() const;
  VFilePath ToSubFolder(const std::string& name) const;
  VFilePath ToSubFile(const std::string& name) const;
  // A path relative to this folder, given in POSIX form ("Contents/Database/x"); a trailing
  // '/' makes a folder path.
  VFilePath ToRelative(const std::string& relative) const;
  // The same path with its last name replaced; stays a file or a folder path.
  VFilePath WithName(const std::string& name) const;
  // A file path made into the folder path of the same name; a folder path is left as it is.
  VFilePath AsFolder() const;

  // True when this path names other or lies inside it (compared by the path texts).
  bool IsSameOrInside(const VFilePath& other) const;

  bool operator==(const VFilePath& other) const { return fPath == other.fPath; }
  bool operator!=(const VFilePath& other) const { return fPath != other.fPath; }

 private:
  std::string fPath;
};

// The name when it has at most room bytes; otherwise its start (not cut inside a UTF-8
// character) followed by "~" and eight hexadecimal digits of a hash of the whole name, room bytes
// in all. Names made from a name by adding to it stay within the system's limit this way, and a
// name is always shortened the same way.
std::string NameWithin(const std::string& name, size_t room);

}  // namespace qorn
