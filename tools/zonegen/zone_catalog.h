// Finds the zones of a tzdata folder (such as /usr/share/zoneinfo).
#pragma once

#include <string>
#include <vector>

namespace zonegen {

// The names (paths relative to the folder, with '/') of every TZif file under
// it, in byte order. Skipped: the "posix" and "right" copies at the top (the
// latter count leap seconds), and "localtime", "posixrules" and "Factory",
// which are not zones of their own. Links count as zones under their own name.
// False with a reason when the folder cannot be read.
bool ListZones(const std::string& folder, std::vector<std::string>& names, std::string& error);

bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace zonegen
