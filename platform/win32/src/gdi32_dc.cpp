// GDI32 stand-in: memory device contexts, saved device-context states, mapping-mode settings and
// device capabilities. Mapping modes and text alignment are kept and restored but do not change
// where GDI+ draws: callers set window and viewport extents equal, which maps one to one.
#include <cairo.h>

#include <cmath>

#include "gdi32_table.h"
#include "win32/gdi32_surface.h"

using tkwin::detail::DcKind;
using tkwin::detail::DeviceContext;
using tkwin::detail::FindDc;

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC reference) {
  DeviceContext dc;
  dc.kind = DcKind::Memory;
  if (reference != nullptr) {
    DeviceContext* ref = FindDc(reference);
    if (ref == nullptr) return nullptr;
    dc.dpi = ref->dpi;
  }
  return tkwin::detail::AddDc(dc);
}

BOOL WINAPI DeleteDC(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || dc->kind == DcKind::Window) return FALSE;  // window DCs go back through ReleaseDC
  if (dc->kind == DcKind::Memory) {
    if (auto* bitmap = tkwin::detail::FindBitmap(dc->bitmap)) bitmap->selectedInto = nullptr;
  }
  if (dc->surface != nullptr) cairo_surface_destroy(dc->surface);
  tkwin::detail::RemoveDc(handle);
  return TRUE;
}

int WINAPI SaveDC(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

// savedIndex > 0 names the state SaveDC answered; a negative one counts back from the latest.
// Restoring drops that state and every one saved after it.
BOOL WINAPI RestoreDC(HDC handle, int savedIndex) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  int index = savedIndex < 0 ? count + savedIndex + 1 : savedIndex;
  if (savedIndex == 0 || index < 1 || index > count) return FALSE;
  dc->state = dc->saved[index - 1];
  dc->saved.resize(index - 1);
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return 0;
  int width = 1, height = 1;
  if (dc->kind == DcKind::Metafile) {
    width = dc->width;  // the reference device's size
    height = dc->height;
  } else {
    tkwin::detail::DcSurface(*dc, &width, &height);
  }
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dc->dpi;
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    case HORZSIZE:
      return static_cast<int>(std::lround(width * 25.4 / dc->dpi));
    case VERTSIZE:
      return static_cast<int>(std::lround(height * 25.4 / dc->dpi));
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    default:
      return 0;
  }
}

UINT WINAPI SetTextAlign(HDC handle, UINT align) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return 0xFFFFFFFFu;  // GDI_ERROR
  UINT previous = dc->state.textAlign;
  dc->state.textAlign = align;
  return previous;
}

int WINAPI SetMapMode(HDC handle, int mode) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || mode < 1 || mode > 8) return 0;
  int previous = dc->state.mapMode;
  dc->state.mapMode = mode;
  return previous;
}

int WINAPI GetMapMode(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  return dc == nullptr ? 0 : dc->state.mapMode;
}

BOOL WINAPI SetWindowExtEx(HDC handle, int x, int y, SIZE* previous) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || x == 0 || y == 0) return FALSE;
  if (previous != nullptr) *previous = dc->state.windowExtent;
  dc->state.windowExtent = SIZE{x, y};
  return TRUE;
}

BOOL WINAPI SetViewportExtEx(HDC handle, int x, int y, SIZE* previous) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || x == 0 || y == 0) return FALSE;
  if (previous != nullptr) *previous = dc->state.viewportExtent;
  dc->state.viewportExtent = SIZE{x, y};
  return TRUE;
}

}  // extern "C"

namespace tkwin {

bool GetDcTarget(HDC handle, DcTarget& target) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return false;
  int width = 0, height = 0;
  cairo_surface_t* surface = detail::DcSurface(*dc, &width, &height);
  if (surface == nullptr) return false;
  target.surface = surface;
  target.dpiX = target.dpiY = dc->dpi;
  target.metafile = dc->kind == DcKind::Metafile;
  if (target.metafile) {
    width = static_cast<int>(std::ceil(dc->frame[2]));
    height = static_cast<int>(std::ceil(dc->frame[3]));
  }
  target.width = width;
  target.height = height;
  return true;
}

HDC CreateSurfaceDC(cairo_surface_t* surface, int width, int height, int dpi, bool metafile) {
  if (surface == nullptr) return nullptr;
  DeviceContext dc;
  dc.kind = metafile ? DcKind::Metafile : DcKind::Surface;
  dc.surface = cairo_surface_reference(surface);
  dc.width = width;
  dc.height = height;
  dc.dpi = dpi;
  dc.frame[2] = width;
  dc.frame[3] = height;
  return detail::AddDc(dc);
}

}  // namespace tkwin
