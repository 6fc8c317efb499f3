// Which file-system item a path leads to (device and inode, a link at its end not followed), so
// that a step is undone, or a leftover moved, only while the path still holds the very item.
#pragma once

#include <sys/types.h>

#include "qorn/VFilePath.h"

struct ItemId {
  bool valid = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// The item at the path; not valid when nothing is there.
ItemId IdentityOf(const qorn::VFilePath& path);
// True when the path leads to the item id (never for an id that is not valid).
bool Holds(const qorn::VFilePath& path, const ItemId& id);
// True when anything (a link too) is at the path.
bool ItemExists(const qorn::VFilePath& path);
// True when a folder itself (not a link to one) is at the path.
bool IsFolderItself(const qorn::VFilePath& path);
