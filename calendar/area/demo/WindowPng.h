// Pictures for the demonstrations as PNG bytes: whatever a drawing function paints on a fresh
// bitmap (PngOf), and the pixels of a test window (WindowPng: a bitmap takes a device context
// from its graphics and the window's device context is copied into it). Empty when the bitmap
// cannot be made.
#pragma once

#include <cstdint>
#include <vector>

#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"
#include "win32/user32.h"

// The pixels of a width x height bitmap after draw (given a graphics of the bitmap).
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
