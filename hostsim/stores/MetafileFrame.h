// The picture frame of enhanced-metafile bytes, as the system's GDI32 reads them: the stand-in's
// reader on Linux, SetEnhMetaFileBits and the metafile's header on Windows.
#pragma once

#include <cstddef>

namespace hostsim {

// Left, top, width and height of the frame in pixels; false when GDI32 would not take the bytes.
bool ReadMetafileFrame(const unsigned char* bytes, size_t size, double frame[4]);

}  // namespace hostsim
