#include "TempFolderNames.h"

#include <climits>
#include <cstring>

#include "FolderOverlap.h"
#include "ItemIdentity.h"
#include "qorn/VString.h"

namespace {

constexpr int kStagingNameLetters = 6;
constexpr size_t kNumberDigits = 4;

bool AllOf(const std::string& text, bool (*test)(int)) {
  for (unsigned char c : text)
    if (!test(c)) return false;
  return true;
}

}  // namespace

bool NextFreeTempPath(const qorn::VFilePath& path, qorn::VFilePath& out, const char* prefix,
                      const qorn::VFilePath* reserved) {
  const size_t suffixLength = (prefix ? 1 + std::strlen(prefix) : 0) + kNumberDigits;
  const std::string base = qorn::NameWithin(path.GetNameWithoutExtension(), NAME_MAX - suffixLength);
  for (int n = 1; n <= 9999; ++n) {
    qorn::VString suffix;
    if (prefix) {
      suffix.Printf("_%s%04d", prefix, n);
    } else {
      suffix.Printf("%04d", n);
    }
    out = path.WithName(base + suffix.ToStdString());
    // Any item (not only a folder) makes the name taken: nothing is ever renamed over it.
    if (!ItemExists(out) && !(reserved && SameFolder(out, *reserved))) return true;
  }
  return false;
}

std::string StagingFolderPrefix(const qorn::VFilePath& installPath) {
  const std::string tail = "_new-";
  return qorn::NameWithin(installPath.GetNameWithoutExtension(),
                          NAME_MAX - tail.size() - kStagingNameLetters) +
         tail;
}

bool IsStagingFolderOf(const qorn::VFilePath& folder, const qorn::VFilePath& installPath) {
  const std::string prefix = StagingFolderPrefix(installPath);
  const std::string name = folder.GetName();
  return folder.GetParent() == installPath.GetParent() &&
         name.size() == prefix.size() + kStagingNameLetters &&
         name.compare(0, prefix.size(), prefix) == 0 &&
         AllOf(name.substr(prefix.size()), [](int c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

bool IsTempFolderOf(const qorn::VFilePath& folder, const qorn::VFilePath& application) {
  const std::string tail = "_old";
  const std::string prefix =
      qorn::NameWithin(application.GetNameWithoutExtension(), NAME_MAX - tail.size() - kNumberDigits) +
      tail;
  const std::string name = folder.GetName();
  const std::string digits = name.size() > prefix.size() ? name.substr(prefix.size()) : "";
  return folder.GetParent() == application.GetParent() && !application.GetName().empty() &&
         name.compare(0, prefix.size(), prefix) == 0 && digits.size() == kNumberDigits &&
         AllOf(digits, [](int c) { return c >= '0' && c <= '9'; }) && digits != "0000";
}
