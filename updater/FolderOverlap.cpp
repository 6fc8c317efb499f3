#include "FolderOverlap.h"

#include <filesystem>
#include <system_error>

qorn::VFilePath CanonicalFolder(const qorn::VFilePath& path) {
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path.GetPathNoSlash(), ec);
  return ec ? path : qorn::VFilePath::FolderFromPosix(resolved.string());
}

bool SameFolder(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  return a.AsFolder() == b.AsFolder() || CanonicalFolder(a) == CanonicalFolder(b);
}

bool LiesInside(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  return a.IsSameOrInside(b) || CanonicalFolder(a).IsSameOrInside(CanonicalFolder(b));
}

bool Overlap(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  return LiesInside(a, b) || LiesInside(b, a);
}
