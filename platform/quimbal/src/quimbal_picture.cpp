// The current picture: metafiles added by plug-ins are kept as bytes with their placement until
// the host (here: a test or the host simulator) takes them.
#include "quimbal/quimbal_picture.h"

#include "win32/gdi32.h"

namespace {

std::vector<tkquimbal::PictureItem>& Items() {
  static std::vector<tkquimbal::PictureItem> items;
  return items;
}

}  // namespace

extern "C" void Vop_AddEmfToCurrentPict(HENHMETAFILE metafile, int16_t top, int16_t left, int16_t bottom,
                                        int16_t right) {
  if (metafile == nullptr) return;
  const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
  if (size == 0) return;
  tkquimbal::PictureItem item{top, left, bottom, right, std::vector<uint8_t>(size)};
  if (GetEnhMetaFileBits(metafile, size, item.emf.data()) != size) return;
  Items().push_back(std::move(item));
}

std::vector<tkquimbal::PictureItem> tkquimbal::CurrentPictureItems() { return Items(); }

void tkquimbal::ClearCurrentPicture() { Items().clear(); }
