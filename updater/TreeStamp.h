// A stamp of a folder tree as the file system describes it (each item's name, identity, kind,
// mode, size and times of change), so that a copy can tell whether its source changed while it
// was copied: a file replaced, written, added or removed anywhere in the tree changes the stamp.
#pragma once

#include <string>

#include "qorn/VFilePath.h"

// The stamp of the tree at folder (links not followed). Two stamps of one tree are equal only
// when nothing in it changed between them.
std::string StampOfTree(const qorn::VFilePath& folder);
