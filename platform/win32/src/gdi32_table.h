// Handle tables of the GDI32 stand-in: device contexts, bitmaps, enhanced metafiles and windows
// are small integers drawn from one counter, so a handle of one kind never names another kind.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "win32/gdi32.h"

namespace tkwin::detail {

struct DcState {
  int mapMode = MM_TEXT;
  SIZE windowExtent{1, 1};
  SIZE viewportExtent{1, 1};
  UINT textAlign = 0;
};

enum class DcKind { Memory, Window, Metafile, Printer, Surface };

struct DeviceContext {
  DcKind kind = DcKind::Memory;
  HWND window = nullptr;             // Window: the window whose pixels are drawn
  HBITMAP bitmap = nullptr;          // Memory: the selected bitmap
  cairo_surface_t* surface = nullptr;  // Metafile, Printer, Surface: owned reference
  int width = 0;
  int height = 0;
  int dpi = 96;
  double frame[4] = {0, 0, 0, 0};  // Metafile: picture frame in pixels (x, y, width, height)
  DcState state;
  std::vector<DcState> saved;
};

struct Bitmap {
  cairo_surface_t* surface = nullptr;  // owned
  int width = 0;
  int height = 0;
  HDC selectedInto = nullptr;
};

struct EnhMetaFile {
  cairo_surface_t* recording = nullptr;  // owned reference
  double frame[4] = {0, 0, 0, 0};        // pixels at dpi: x, y, width, height
  int dpi = 96;
  // The bytes GetEnhMetaFileBits gives, made on its first call (a closed metafile never changes).
  std::vector<std::uint8_t> bits;
};

struct Window {
  HWND parent = nullptr;
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;  // owned, made on first use
  // USER32 state (user32_*.cpp): position of the frame's top-left corner (on the screen for a
  // top-level window, in the parent's client area for a child), the frame's widths around the
  // client area (left, top, right, bottom), style words, menu bar, maximised state.
  int x = 0;
  int y = 0;
  int border[4] = {0, 0, 0, 0};
  LONG_PTR style = 0;
  LONG_PTR exStyle = 0;
  void* menu = nullptr;  // HMENU
  bool zoomed = false;
  LONG_PTR procedure = 0;  // WNDPROC, set through GWLP_WNDPROC
  int restoreRect[4] = {0, 0, 0, 0};  // x, y, width, height before maximising
};

// Changes a window's size; its pixels are made afresh at the new size on next use.
void ResizeWindow(Window& window, int width, int height);

HDC AddDc(const DeviceContext& dc);
DeviceContext* FindDc(HDC dc);
void RemoveDc(HDC dc);

HBITMAP AddBitmap(const Bitmap& bitmap);
Bitmap* FindBitmap(const void* handle);
void RemoveBitmap(const void* handle);

HENHMETAFILE AddMetafile(const EnhMetaFile& metafile);
EnhMetaFile* FindMetafile(HENHMETAFILE metafile);
void RemoveMetafile(HENHMETAFILE metafile);

HWND AddWindow(const Window& window);
Window* FindWindow(HWND window);
void RemoveWindow(HWND window);

// The window's pixels, made on first use; null for an unknown window.
cairo_surface_t* WindowSurface(HWND window);

// The pixels a device context draws on, or null.
cairo_surface_t* DcSurface(const DeviceContext& dc, int* width, int* height);

int LiveObjectCount();

}  // namespace tkwin::detail
