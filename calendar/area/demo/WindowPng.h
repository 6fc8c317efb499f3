// The pixels of a test window as PNG bytes, for the demonstrations: a bitmap takes a device
// context from its graphics, the window's device context is copied into it, and the bitmap is
// encoded. Empty when the bitmap cannot be made.
#pragma once

#include <cstdint>
#include <vector>

#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"
#include "win32/user32.h"

inline std::vector<std::uint8_t> WindowPng(HWND window, int width, int height) {
  std::vector<std::uint8_t> png;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return png;
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  HDC copy = nullptr;
  GdipGetDC(graphics, &copy);
  HDC source = GetDC(window);
  BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  GdipReleaseDC(graphics, copy);
  GdipDeleteGraphics(graphics);
  tkgdip::EncodePng(bitmap, png);
  GdipDisposeImage(bitmap);
  return png;
}
