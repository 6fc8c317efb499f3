// The pixels behind the GDI32 stand-in's handles, for the GDI+ stand-in that draws on them.
// Not a platform interface: both stand-ins share one handle table, as GDI and GDI+ do.
#pragma once

#include <cstddef>

#include "win32/win32_types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tkwin {

// Where drawing on a device context lands. For a metafile device context the surface is a
// Cairo recording surface; otherwise an image surface. The surface is borrowed.
struct DcTarget {
  cairo_surface_t* surface = nullptr;
  int width = 0;   // pixels
  int height = 0;  // pixels
  int dpiX = 96;
  int dpiY = 96;
  bool metafile = false;
};

// False for a handle that names no device context, or one without a surface (a memory device
// context with no bitmap selected draws on a 1 x 1 monochrome bitmap in GDI; here it has none).
bool GetDcTarget(HDC dc, DcTarget& target);

// A device context over an existing surface (takes a reference to it); deleted with DeleteDC.
HDC CreateSurfaceDC(cairo_surface_t* surface, int width, int height, int dpi, bool metafile);

// An enhanced-metafile handle over a finished recording whose picture frame is the given
// rectangle in pixels at the given resolution (takes a reference to the recording).
HENHMETAFILE CreateEnhMetaFileFromRecording(cairo_surface_t* recording, double x, double y, double width,
                                            double height, int dpi);

// The recording behind a metafile handle and its frame in pixels; false for an unknown handle.
bool GetEnhMetaFileRecording(HENHMETAFILE metafile, cairo_surface_t** recording, double frame[4], int* dpi);

// The frame in pixels of enhanced-metafile bytes, read as SetEnhMetaFileBits reads them but
// without drawing their pictures; false when SetEnhMetaFileBits would not take the bytes.
bool ReadEnhMetaFileFrame(const void* data, std::size_t size, double frame[4], int* dpi);

}  // namespace tkwin
