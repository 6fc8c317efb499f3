#include "FolderOverlap.h"

#include <filesystem>
#include <system_error>

#include "ItemIdentity.h"

namespace {

// True when a, or a folder that holds it, is the very folder b (same device and inode), links
// resolved: a bind mount shows one folder at two paths that no comparison of paths relates.
bool InsideByIdentity(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  const ItemId folder = IdentityOf(CanonicalFolder(b));
  if (!folder.valid) return false;
  for (qorn::VFilePath p = CanonicalFolder(a); !p.IsEmpty(); p = p.GetParent())
    if (Holds(p, folder)) return true;
  return false;
}

}  // namespace

qorn::VFilePath CanonicalFolder(const qorn::VFilePath& path) {
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path.GetPathNoSlash(), ec);
  return ec ? path : qorn::VFilePath::FolderFromPosix(resolved.string());
}

bool SameFolder(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  return a.AsFolder() == b.AsFolder() || CanonicalFolder(a) == CanonicalFolder(b);
}

bool LiesInside(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  return a.IsSameOrInside(b) || CanonicalFolder(a).IsSameOrInside(CanonicalFolder(b)) ||
         InsideByIdentity(a, b);
}

bool HeldInside(const qorn::VFilePath& item, const qorn::VFilePath& folder) {
  return CanonicalFolder(item.GetParent()).IsSameOrInside(CanonicalFolder(folder));
}

bool Overlap(const qorn::VFilePath& a, const qorn::VFilePath& b) {
  return LiesInside(a, b) || LiesInside(b, a);
}
