// Pictures of the older interface: a host handle of picture data that ends with a 6-byte trailer
// (an int32, then an int16) which the layer strips on the way out and appends on the way in.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

constexpr int32_t kPictureTrailerSize = 6;

// The trailer's two words; zeros when the handle is null or shorter than the trailer.
void GetPictureInfo(HostHandle picture, int32_t* info1, int16_t* info2);
// Copies the picture's bytes without the trailer into buffer (null: the count alone) and answers
// their count; 0 when the handle is null or shorter than the trailer.
int32_t GetPictureData(HostHandle picture, void* buffer);
// A new handle holding the data followed by the trailer; null when it cannot be made.
HostHandle CreatePictureHandle(const void* data, int32_t size, int32_t info1, int16_t info2);
// Grows the handle by the trailer and writes it at the end; false (handle unchanged) when the
// handle is null or cannot grow.
bool AppendPictureInfo(HostHandle picture, int32_t info1, int16_t info2);
