/*
 * Handles paths as absolute, normalised text in which a trailing slash marks a folder. FromPosix
 * brings outside text into this form, and the methods that derive a path keep to it, many by
 * building a string and passing it through FromPosix again. Nothing here asks the disk except for
 * the current folder, so links are not resolved and a path need not exist. An empty path means "no
 * path" and carries through the derivations.
 */
#include "qorn/VFilePath.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qorn {

namespace {

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only a buffer that is too small is worth another try; after any other error, relative paths
    // start at the root.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// Folds "." and "..", removes doubled separators; keeps a trailing '/' when asked.
std::string Normalise(const std::string& absolute, bool folder) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= absolute.size()) {
    size_t slash = absolute.find('/', i);
    if (slash == std::string::npos) slash = absolute.size();
    std::string part = absolute.substr(i, slash - i);
    if (part == "..") {
      // At the root ".." has nothing to drop: "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  if (out.empty()) return "/";
  if (folder) out += "/";
  return out;
}

}  // namespace

VFilePath VFilePath::FromPosix(const std::string& posix) {
  VFilePath path;
  if (posix.empty()) return path;
  std::string absolute = posix[0] == '/' ? posix : CurrentFolder() + "/" + posix;
  // Taken from the text as given, because Normalise drops the trailing slash.
  bool folder = posix.back() == '/';
  // A last name of "." or ".." names a folder.
  size_t last = posix.find_last_of('/');
  std::string tail = last == std::string::npos ? posix : posix.substr(last + 1);
  if (tail == "." || tail == "..") folder = true;
  path.fPath = Normalise(absolute, folder);
  return path;
}

VFilePath VFilePath::FolderFromPosix(const std::string& posix) {
  return FromPosix(posix).AsFolder();
}

std::string VFilePath::GetPathNoSlash() const {
  if (IsFolder() && fPath.size() > 1) return fPath.substr(0, fPath.size() - 1);
  return fPath;
}

std::string VFilePath::GetName() const {
  std::string p = GetPathNoSlash();
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string VFilePath::GetNameWithoutExtension() const {
  std::string name = GetName();
  size_t dot = name.find_last_of('.');
  // A leading dot starts no extension: ".profile" stays whole, while "a.tar.gz" gives "a.tar".
  return (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
}

std::string VFilePath::GetExtension() const {
  std::string name = GetName();
  size_t dot = name.find_last_of('.');
  return (dot == std::string::npos || dot == 0) ? std::string() : name.substr(dot + 1);
}

VFilePath VFilePath::GetParent() const {
  VFilePath parent;
  std::string p = GetPathNoSlash();
  if (p.empty() || p == "/") return parent;
  size_t slash = p.find_last_of('/');
  // Keeps the slash, so the parent is a folder: "/a/b/" gives "/a/".
  parent.fPath = p.substr(0, slash + 1);
  return parent;
}

VFilePath VFilePath::ToSubFolder(const std::string& name) const {
  return ToRelative(name + "/");
}

VFilePath VFilePath::ToSubFile(const std::string& name) const { return ToRelative(name); }

VFilePath VFilePath::ToRelative(const std::string& relative) const {
  if (fPath.empty()) return VFilePath();
  // A file's relatives lie beside it: "/a/b.txt" with "c" gives "/a/c". As ".." is folded
  // afterwards, the result can lie outside the base.
  std::string base = IsFolder() ? fPath : GetParent().fPath;
  return FromPosix(base + relative);
}

VFilePath VFilePath::WithName(const std::string& name) const {
  VFilePath parent = GetParent();
  if (parent.IsEmpty()) return VFilePath();
  return IsFolder() ? parent.ToSubFolder(name) : parent.ToSubFile(name);
}

VFilePath VFilePath::AsFolder() const {
  VFilePath out(*this);
  if (IsFile()) out.fPath += "/";
  return out;
}

bool VFilePath::IsSameOrInside(const VFilePath& other) const {
  if (fPath.empty() || other.fPath.empty()) return false;
  std::string mine = GetPathNoSlash(), theirs = other.GetPathNoSlash();
  if (mine == theirs) return true;
  if (theirs == "/") return true;
  // The character after the prefix must be a slash, or "/a/bc" would count as inside "/a/b".
  return mine.size() > theirs.size() && mine.compare(0, theirs.size(), theirs) == 0 &&
         mine[theirs.size()] == '/';
}

std::string NameWithin(const std::string& name, size_t room) {
  if (name.size() <= room) return name;
  // The hash covers the whole name, so long names that differ only in the part cut off still get
  // different tails as a rule.
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(hash));
  const size_t tailLength = 9;
  // Lengths are in bytes: a room of 239 keeps up to 230 plus the tail. The cut moves back to the
  // start of a UTF-8 character. Room must be at least nine, as the tail is added whole.
  size_t keep = room > tailLength ? room - tailLength : 0;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + tail;
}

}  // namespace qorn
