// The names the updater gives its own folders beside an application, made and recognised in one
// place: the staging folder `<name>_new-XXXXXX` (six letters or digits) beside the install path,
// and the temporary name `<name>_old<nnnn>` of the old copy, where <name> is the folder's name
// without its extension, shortened (qorn::NameWithin) where the whole would be longer than a name
// may be.
#pragma once

#include <string>

#include "qorn/VFilePath.h"

// The first name path-with-its-name-changed that no item uses: the name without extension, then
// "_" prefix and n in four digits (n alone without a prefix), n from 1 to 9999. False (out the
// candidate for 9999) when all are taken. A name that leads to reserved (when given) is taken
// too, although nothing may stand there yet: the install path, which the copy of the update is
// about to take.
bool NextFreeTempPath(const qorn::VFilePath& path, qorn::VFilePath& out, const char* prefix,
                      const qorn::VFilePath* reserved = nullptr);

// What the staging folder of an install path is named before its six letters or digits.
std::string StagingFolderPrefix(const qorn::VFilePath& installPath);

// True for a staging folder of the install path: its prefix and six letters or digits, beside it.
bool IsStagingFolderOf(const qorn::VFilePath& folder, const qorn::VFilePath& installPath);
// True for a temporary name of the application: beside it, its name without extension, "_old"
// and four digits from 0001.
bool IsTempFolderOf(const qorn::VFilePath& folder, const qorn::VFilePath& application);
