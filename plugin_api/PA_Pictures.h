// Host pictures (selectors -617 to -620, -654, -671). The picture travels in the block's picture
// slot; a picture handed out belongs to the caller, who frees it with PA_DisposePicture.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Host-error rule.
HostPicture PA_CreatePicture(const void* data, int32_t byteCount);
void* PA_CreateNativePictureForScreen(HostPicture picture);
void* PA_CreateNativePictureForPrinting(HostPicture picture);
PA_Unistring PA_GetPictureData(HostPicture picture, int32_t index, HostHandle handle);
// Cleared rule.
void PA_DisposePicture(HostPicture picture);
// Untouched rule. Null when the host made no copy.
#ifdef TK_CALENDAR_COPY
HostPicture PA_DuplicatePicture(HostPicture picture);  // always sends 0 in param1
#else
HostPicture PA_DuplicatePicture(HostPicture picture, uint8_t keep);
#endif
