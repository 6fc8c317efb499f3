#include "TreeStamp.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

void Append(std::string& stamp, long long value) {
  stamp += std::to_string(value);
  stamp += ' ';
}

// Appends the item at path (named relative in the stamp), and the items under it when it is a
// folder, in name order. An item that cannot be read is stamped with the system's error.
void StampItem(const std::string& path, const std::string& relative, std::string& stamp) {
  stamp += relative;
  stamp += '\0';
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    Append(stamp, -errno);
    return;
  }
  for (long long value :
       {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
        static_cast<long long>(st.st_mode), static_cast<long long>(st.st_size),
        static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
        static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)})
    Append(stamp, value);
  if (!S_ISDIR(st.st_mode)) return;
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    Append(stamp, -errno);
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) StampItem(path + "/" + name, relative + "/" + name, stamp);
}

}  // namespace

std::string StampOfTree(const qorn::VFilePath& folder) {
  std::string stamp;
  StampItem(folder.GetPathNoSlash(), "", stamp);
  return stamp;
}
