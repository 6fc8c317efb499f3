#include "MetafileFrame.h"

#include <climits>

#ifdef _WIN32
#include "win32/gdi32.h"
#else
#include "win32/gdi32_surface.h"
#endif

namespace hostsim {

#ifdef _WIN32

bool ReadMetafileFrame(const unsigned char* bytes, size_t size, double frame[4]) {
  if (size > UINT_MAX) return false;
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(size), bytes);
  if (metafile == nullptr) return false;
  ENHMETAHEADER header{};
  const bool read = GetEnhMetaFileHeader(metafile, sizeof header, &header) != 0;
  DeleteEnhMetaFile(metafile);
  if (!read || header.szlMillimeters.cx <= 0 || header.szlMillimeters.cy <= 0) return false;
  // The frame is kept in hundredths of a millimetre of the reference device.
  const double pixelsX = header.szlDevice.cx / (header.szlMillimeters.cx * 100.0);
  const double pixelsY = header.szlDevice.cy / (header.szlMillimeters.cy * 100.0);
  const RECTL& f = header.rclFrame;
  frame[0] = f.left * pixelsX;
  frame[1] = f.top * pixelsY;
  frame[2] = (static_cast<double>(f.right) - f.left) * pixelsX;
  frame[3] = (static_cast<double>(f.bottom) - f.top) * pixelsY;
  return true;
}

#else

bool ReadMetafileFrame(const unsigned char* bytes, size_t size, double frame[4]) {
  int dpi = 0;
  return tkwin::ReadEnhMetaFileFrame(bytes, size, frame, &dpi);
}

#endif

}  // namespace hostsim
