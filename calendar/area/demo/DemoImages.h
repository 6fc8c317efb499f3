// Pictures for the calendar demos: what a drawing function paints on a fresh bitmap, and a
// window's pixels, as PNG bytes through the GDI+ stand-in (which must have been started).
#pragma once

#include <cstdint>
#include <vector>

#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"

namespace calendar_demo {

// The pixels of a width x height bitmap after draw(graphics of the bitmap), as PNG bytes; empty
// when no bitmap could be made.
template <typename Draw>
std::vector<std::uint8_t> PngOf(int width, int height, Draw draw) {
  std::vector<std::uint8_t> png;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return png;
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  draw(graphics);
  GdipDeleteGraphics(graphics);
  tkgdip::EncodePng(bitmap, png);
  GdipDisposeImage(bitmap);
  return png;
}

// The window's pixels from its top-left corner, as PNG bytes.
inline std::vector<std::uint8_t> WindowPng(HWND window, int width, int height) {
  return PngOf(width, height, [&](GpGraphics* graphics) {
    HDC copy = nullptr;
    GdipGetDC(graphics, &copy);
    HDC source = GetDC(window);
    BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    GdipReleaseDC(graphics, copy);
  });
}

}  // namespace calendar_demo
