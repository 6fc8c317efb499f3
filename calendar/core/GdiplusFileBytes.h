// A GDI+ bitmap decoded from the bytes of a picture file (PNG) held in memory. GDI+ decodes from
// a stream, which the system makes over memory; the Linux stand-in takes the bytes directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdiplus/gdiplus_types.h"

// The decoded bitmap, which the caller disposes of with GdipDisposeImage; null when the bytes
// are no picture that GDI+ decodes. The bitmap keeps no reference to the bytes.
GpBitmap* BitmapFromFileBytes(const uint8_t* bytes, size_t size);
