// Window device contexts of the GDI32 stand-in: each window owns ARGB pixels of its client size,
// and GetDC hands out a device context that draws on them. The desktop window (1920 x 1080)
// stands for the screen: GetDC of no window draws on it.
#include <cairo.h>

#include "gdi32_table.h"

using tkwin::detail::DcKind;
using tkwin::detail::DeviceContext;
using tkwin::detail::FindWindow;
using tkwin::detail::Window;

namespace {

constexpr int kDesktopWidth = 1920;
constexpr int kDesktopHeight = 1080;
constexpr int kMaxWindowSide = 16384;

HWND gDesktop = nullptr;

}  // namespace

extern "C" {

HWND WINAPI GetDesktopWindow() {
  if (gDesktop == nullptr) {
    Window desktop;
    desktop.width = kDesktopWidth;
    desktop.height = kDesktopHeight;
    gDesktop = tkwin::detail::AddWindow(desktop);
  }
  return gDesktop;
}

HDC WINAPI GetDC(HWND window) {
  if (window == nullptr) window = GetDesktopWindow();
  if (FindWindow(window) == nullptr) return nullptr;
  DeviceContext dc;
  dc.kind = DcKind::Window;
  dc.window = window;
  return tkwin::detail::AddDc(dc);
}

int WINAPI ReleaseDC(HWND /*window*/, HDC handle) {
  DeviceContext* dc = tkwin::detail::FindDc(handle);
  if (dc == nullptr || dc->kind != DcKind::Window) return 0;
  tkwin::detail::RemoveDc(handle);
  return 1;
}

BOOL WINAPI GetClientRect(HWND handle, RECT* rect) {
  Window* window = FindWindow(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, window->width, window->height};
  return TRUE;
}

BOOL WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

}  // extern "C"

namespace tkwin {

HWND CreateTestWindow(int width, int height, HWND parent) {
  if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) return nullptr;
  if (parent != nullptr && FindWindow(parent) == nullptr) return nullptr;
  Window window;
  window.parent = parent;
  window.width = width;
  window.height = height;
  return detail::AddWindow(window);
}

bool DestroyTestWindow(HWND handle) {
  Window* window = FindWindow(handle);
  if (window == nullptr || handle == gDesktop) return false;
  if (window->surface != nullptr) cairo_surface_destroy(window->surface);
  detail::RemoveWindow(handle);
  return true;
}

}  // namespace tkwin
