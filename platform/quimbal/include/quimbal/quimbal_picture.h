// The host's current picture: the picture a plug-in hands over while the host prints or asks an
// area for its picture. Plug-ins add an enhanced metafile to it.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/win32_types.h"

extern "C" {
// Adds a copy of the metafile, placed in the rectangle (top, left, bottom, right), to the current
// picture. The caller keeps the metafile and deletes it afterwards.
void Vop_AddEmfToCurrentPict(HENHMETAFILE metafile, int16_t top, int16_t left, int16_t bottom, int16_t right);
}

// Control of the stand-in for tests and the host simulator.
namespace tkquimbal {

struct PictureItem {
  int16_t top, left, bottom, right;
  std::vector<uint8_t> emf;  // the metafile's bytes (GetEnhMetaFileBits)
};

// What was added since the current picture was last cleared.
std::vector<PictureItem> CurrentPictureItems();
void ClearCurrentPicture();

}  // namespace tkquimbal
