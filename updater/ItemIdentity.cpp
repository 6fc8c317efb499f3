#include "ItemIdentity.h"

#include <sys/stat.h>

ItemId IdentityOf(const qorn::VFilePath& path) {
  struct stat st;
  if (path.IsEmpty() || lstat(path.GetPathNoSlash().c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino};
}

bool Holds(const qorn::VFilePath& path, const ItemId& id) {
  const ItemId now = IdentityOf(path);
  return id.valid && now.valid && now.device == id.device && now.inode == id.inode;
}

bool ItemExists(const qorn::VFilePath& path) { return IdentityOf(path).valid; }

bool IsFolderItself(const qorn::VFilePath& path) {
  struct stat st;
  return !path.IsEmpty() && lstat(path.GetPathNoSlash().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
