// Whether one folder is another or lies inside it, by the paths as given or with links resolved.
#pragma once

#include "qorn/VFilePath.h"

// The path with links resolved (as far as it exists), as a folder path; the path itself when it
// cannot be resolved.
qorn::VFilePath CanonicalFolder(const qorn::VFilePath& path);
// True when the two paths lead to one folder, by the paths as given or with links resolved.
bool SameFolder(const qorn::VFilePath& a, const qorn::VFilePath& b);
// True when a is b or lies inside it, by the paths as given or with links resolved.
bool LiesInside(const qorn::VFilePath& a, const qorn::VFilePath& b);
// True when either of the two lies inside the other (or they are one folder).
bool Overlap(const qorn::VFilePath& a, const qorn::VFilePath& b);
