// Handle tables of the GDI32 stand-in.
#include "gdi32_table.h"

#include <cstdint>
#include <map>

namespace tkwin::detail {
namespace {

struct Tables {
  std::uintptr_t next = 0x100;
  std::map<std::uintptr_t, DeviceContext> dcs;
  std::map<std::uintptr_t, Bitmap> bitmaps;
  std::map<std::uintptr_t, EnhMetaFile> metafiles;
  std::map<std::uintptr_t, Window> windows;
};

Tables& TheTables() {
  static Tables* tables = new Tables;  // lives as long as the process: handles outlive statics
  return *tables;
}

std::uintptr_t Key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

template <typename T>
void* Add(std::map<std::uintptr_t, T>& table, const T& value) {
  std::uintptr_t id = TheTables().next++;
  table.emplace(id, value);
  return reinterpret_cast<void*>(id);
}

template <typename T>
T* Find(std::map<std::uintptr_t, T>& table, const void* handle) {
  auto it = table.find(Key(handle));
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

HDC AddDc(const DeviceContext& dc) { return static_cast<HDC>(Add(TheTables().dcs, dc)); }
DeviceContext* FindDc(HDC dc) { return Find(TheTables().dcs, dc); }
void RemoveDc(HDC dc) { TheTables().dcs.erase(Key(dc)); }

HBITMAP AddBitmap(const Bitmap& bitmap) { return static_cast<HBITMAP>(Add(TheTables().bitmaps, bitmap)); }
Bitmap* FindBitmap(const void* handle) { return Find(TheTables().bitmaps, handle); }
void RemoveBitmap(const void* handle) { TheTables().bitmaps.erase(Key(handle)); }

HENHMETAFILE AddMetafile(const EnhMetaFile& metafile) {
  return static_cast<HENHMETAFILE>(Add(TheTables().metafiles, metafile));
}
EnhMetaFile* FindMetafile(HENHMETAFILE metafile) { return Find(TheTables().metafiles, metafile); }
void RemoveMetafile(HENHMETAFILE metafile) { TheTables().metafiles.erase(Key(metafile)); }

HWND AddWindow(const Window& window) { return static_cast<HWND>(Add(TheTables().windows, window)); }
Window* FindWindow(HWND window) { return Find(TheTables().windows, window); }
void RemoveWindow(HWND window) { TheTables().windows.erase(Key(window)); }

void ResizeWindow(Window& window, int width, int height) {
  if (window.width == width && window.height == height) return;
  if (window.surface != nullptr) cairo_surface_destroy(window.surface);
  window.surface = nullptr;
  window.width = width;
  window.height = height;
}

cairo_surface_t* WindowSurface(HWND handle) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return nullptr;
  if (window->surface == nullptr) {
    window->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window->width, window->height);
  }
  return window->surface;
}

cairo_surface_t* DcSurface(const DeviceContext& dc, int* width, int* height) {
  switch (dc.kind) {
    case DcKind::Memory: {
      Bitmap* bitmap = FindBitmap(dc.bitmap);
      if (bitmap == nullptr) return nullptr;
      *width = bitmap->width;
      *height = bitmap->height;
      return bitmap->surface;
    }
    case DcKind::Window: {
      Window* window = FindWindow(dc.window);
      if (window == nullptr) return nullptr;
      *width = window->width;
      *height = window->height;
      return WindowSurface(dc.window);
    }
    default:
      *width = dc.width;
      *height = dc.height;
      return dc.surface;
  }
}

int LiveObjectCount() {
  Tables& t = TheTables();
  return static_cast<int>(t.dcs.size() + t.bitmaps.size() + t.metafiles.size());
}

}  // namespace tkwin::detail

int tkwin::LiveGdiObjectCount() { return detail::LiveObjectCount(); }
