// Whether one folder is another or lies inside it, by the paths as given, with links resolved, or
// by the folders' identity.
#pragma once

#include "qorn/VFilePath.h"

// The path with links resolved (as far as it exists), as a folder path; the path itself when it
// cannot be resolved.
qorn::VFilePath CanonicalFolder(const qorn::VFilePath& path);
// True when the two paths lead to one folder, by the paths as given or with links resolved.
bool SameFolder(const qorn::VFilePath& a, const qorn::VFilePath& b);
// True when a is b or lies inside it: by the paths as given, with links resolved, or because b is
// the very folder (device and inode) that a, or a folder on a's path, is: a bind mount shows one
// folder at two paths. (A bind mount of a folder inside b is not seen.)
bool LiesInside(const qorn::VFilePath& a, const qorn::VFilePath& b);
// True when the folder that holds item (links resolved as far as it exists) is folder or lies
// inside it (links resolved): what is written at item stays in folder, not wherever a link on
// item's way leads.
bool HeldInside(const qorn::VFilePath& item, const qorn::VFilePath& folder);
// True when either of the two lies inside the other (or they are one folder).
bool Overlap(const qorn::VFilePath& a, const qorn::VFilePath& b);
