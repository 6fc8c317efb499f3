/*
 * Lists the zones of a folder tree by looking at file contents, not at names alone. ListZones
 * walks the tree, drops a few top-level entries, keeps regular files that begin with the TZif
 * magic and sorts their relative paths. ReadWholeFile is separate and loads one file's bytes.
 */
#include "zone_catalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace zonegen {

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

namespace {

bool StartsWithTzifMagic(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  // A file shorter than four bytes fails the read and so does not count as a zone.
  return in.read(magic, 4) && std::equal(magic, magic + 4, "TZif");
}

}  // namespace

bool ListZones(const std::string& folder, std::vector<std::string>& names, std::string& error) {
  names.clear();
  static const std::set<std::string> kSkippedTop = {"posix", "right", "localtime", "posixrules",
                                                    "Factory"};
  std::error_code ec;
  const fs::path root(folder);
  if (!fs::is_directory(root, ec)) {
    error = "not a folder: " + folder;
    return false;
  }
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    error = "cannot read " + folder + ": " + ec.message();
    return false;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      error = "cannot read " + folder + ": " + ec.message();
      return false;
    }
    const fs::path rel = it->path().lexically_relative(root);
    // The names are skipped only at depth 0. A skipped folder is also not descended into, or its
    // files would appear as "posix/...".
    if (it.depth() == 0 && kSkippedTop.count(rel.generic_string()) != 0) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // is_regular_file follows symbolic links, so a link to a zone file is kept under the link's
    // own name.
    if (!it->is_regular_file(ec) || !StartsWithTzifMagic(it->path())) continue;
    names.push_back(rel.generic_string());
  }
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace zonegen
