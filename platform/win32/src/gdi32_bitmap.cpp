// GDI32 stand-in: device-dependent bitmaps (32-bit ARGB image surfaces), selecting them into
// memory device contexts, and copying pixels between device contexts.
#include <cairo.h>

#include "gdi32_table.h"

using tkwin::detail::Bitmap;
using tkwin::detail::DcKind;
using tkwin::detail::DeviceContext;
using tkwin::detail::FindBitmap;
using tkwin::detail::FindDc;

namespace {
constexpr int kMaxBitmapSide = 32767;
}

extern "C" {

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (FindDc(dc) == nullptr || width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
    return nullptr;
  }
  Bitmap bitmap;
  bitmap.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(bitmap.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(bitmap.surface);
    return nullptr;
  }
  bitmap.width = width;
  bitmap.height = height;
  return tkwin::detail::AddBitmap(bitmap);
}

// Only bitmaps are selectable here; the answer is the previously selected bitmap, which may be
// null (GDI answers its stock 1 x 1 bitmap there).
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = FindDc(handle);
  Bitmap* bitmap = FindBitmap(object);
  if (dc == nullptr || dc->kind != DcKind::Memory) return nullptr;
  if (object != nullptr && bitmap == nullptr) return nullptr;
  if (bitmap != nullptr && bitmap->selectedInto != nullptr && bitmap->selectedInto != handle) return nullptr;
  HBITMAP previous = dc->bitmap;
  if (Bitmap* old = FindBitmap(previous)) old->selectedInto = nullptr;
  dc->bitmap = static_cast<HBITMAP>(object);
  if (bitmap != nullptr) bitmap->selectedInto = handle;
  return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  Bitmap* bitmap = FindBitmap(object);
  if (bitmap == nullptr || bitmap->selectedInto != nullptr) return FALSE;  // a selected bitmap stays
  cairo_surface_destroy(bitmap->surface);
  tkwin::detail::RemoveBitmap(object);
  return TRUE;
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop) {
  DeviceContext* destDc = FindDc(dest);
  if (destDc == nullptr) return FALSE;
  int w = 0, h = 0;
  cairo_surface_t* target = tkwin::detail::DcSurface(*destDc, &w, &h);
  if (target == nullptr) return FALSE;
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, x, y, width, height);
  BOOL ok = TRUE;
  if (rop == SRCCOPY) {
    DeviceContext* sourceDc = FindDc(source);
    cairo_surface_t* pixels = sourceDc ? tkwin::detail::DcSurface(*sourceDc, &w, &h) : nullptr;
    if (pixels != nullptr) {
      cairo_set_source_surface(cr, pixels, x - sourceX, y - sourceY);
      cairo_fill(cr);
    } else {
      ok = FALSE;
    }
  } else if (rop == BLACKNESS || rop == WHITENESS) {
    double level = rop == WHITENESS ? 1.0 : 0.0;
    cairo_set_source_rgb(cr, level, level, level);
    cairo_fill(cr);
  } else {
    ok = FALSE;
  }
  cairo_destroy(cr);
  return ok;
}

// 0x00BBGGRR of the pixel, 0xFFFFFFFF (CLR_INVALID) outside the pixels or on a metafile.
COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  DeviceContext* dc = FindDc(handle);
  int w = 0, h = 0;
  cairo_surface_t* surface = dc ? tkwin::detail::DcSurface(*dc, &w, &h) : nullptr;
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return 0xFFFFFFFFu;
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFFu;
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  std::uint32_t a = argb >> 24;
  auto channel = [a](std::uint32_t c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
  std::uint32_t r = channel((argb >> 16) & 0xFF), g = channel((argb >> 8) & 0xFF), b = channel(argb & 0xFF);
  return r | (g << 8) | (b << 16);
}

}  // extern "C"
