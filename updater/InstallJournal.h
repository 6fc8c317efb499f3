// What the holder of an install lock writes into its lock file as it goes, so that the next
// holder knows what that run made if it ended without letting go (killed), and which update it
// installed if it finished while another updater waited.
//
// A run records the update and the application first; then each step before it is taken: the staging folder's name before the folder is made,
// the old copy's temporary name before the rename that gives it. A run that finishes writes
// "done" before it lets go. The file holds records one after the other, each four fields ended
// by a zero byte: kind, device and inode (decimal, 0 when the kind has none) and path. A record
// cut short (its writer killed half-way) is not read.
#pragma once

#include <string>
#include <vector>

#include "ItemIdentity.h"
#include "qorn/VFilePath.h"

struct InstallRecord {
  enum class Kind {
    kUpdate,       // path: the update folder this run installs
    kApplication,  // path: the application folder this run replaces
    kStaging,      // path: this run's staging folder
    kCopy,         // path: the install path; item: the staged copy about to be put there
    kOldCopy,      // path: a temporary name the old copy takes; item: the old copy
    kDone,         // the run finished and let go
  };
  Kind kind;
  qorn::VFilePath path;
  ItemId item;
};

std::string FormatInstallRecord(const InstallRecord& record);
// The complete records of the bytes, in order; unknown kinds and a cut last record are left out.
std::vector<InstallRecord> ParseInstallRecords(const std::string& bytes);
