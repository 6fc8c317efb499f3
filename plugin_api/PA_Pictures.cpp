#include "PA_Pictures.h"

#include "HostCall.h"

using namespace tkpa;

namespace {

HostCallBlock PictureCall(HostSelector selector, HostPicture picture, ErrorRule rule,
                          int64_t param1 = 0) {
  HostCallBlock block;
  ClearBlock(block);
  block.picture = picture;
  block.param1 = param1;
  CallHost(selector, block, rule);
  return block;
}

}  // namespace

HostPicture PA_CreatePicture(const void* data, int32_t byteCount) {
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = const_cast<void*>(data);
  block.param1 = byteCount;
  CallHost(eHS_CreatePicture, block, ErrorRule::HostError);
  return block.picture;
}

void* PA_CreateNativePictureForScreen(HostPicture picture) {
  return PictureCall(eHS_CreateNativePictureForScreen, picture, ErrorRule::HostError).handle;
}

void* PA_CreateNativePictureForPrinting(HostPicture picture) {
  return PictureCall(eHS_CreateNativePictureForPrinting, picture, ErrorRule::HostError).handle;
}

PA_Unistring PA_GetPictureData(HostPicture picture, int32_t index, HostHandle handle) {
  HostCallBlock block;
  ClearBlock(block);
  block.picture = picture;
  block.param1 = index;
  block.handle = handle;
  CallHost(eHS_GetPictureData, block, ErrorRule::HostError);
  return block.unistring;
}

void PA_DisposePicture(HostPicture picture) {
  PictureCall(eHS_DisposePicture, picture, ErrorRule::Cleared);
}

namespace {

// The copy comes back in the slot the original went in: a slot still holding the original means
// the host made no copy, and handing the original out as a copy would have it freed twice.
HostPicture Duplicate(HostPicture picture, int64_t param1) {
  const HostPicture copy =
      PictureCall(eHS_DuplicatePicture, picture, ErrorRule::Untouched, param1).picture;
  return copy == picture ? nullptr : copy;
}

}  // namespace

#ifdef TK_CALENDAR_COPY
HostPicture PA_DuplicatePicture(HostPicture picture) { return Duplicate(picture, 0); }
#else
HostPicture PA_DuplicatePicture(HostPicture picture, uint8_t keep) {
  return Duplicate(picture, keep ? 0 : 1);
}
#endif
