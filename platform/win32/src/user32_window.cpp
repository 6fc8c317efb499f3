// USER32 window calls over the window table: parents, style words, positions, maximise and
// restore. A window's rectangle is its position and its client size (the stand-in draws no frame).
#include <cairo.h>

#include "gdi32_table.h"
#include "win32/user32.h"

using tkwin::detail::FindWindow;
using tkwin::detail::Window;

namespace {

tkwin::WindowCallCounts gCounts;

void Maximise(HWND handle, Window& window) {
  if (window.zoomed) return;
  const Window* desktop = FindWindow(GetDesktopWindow());
  if (desktop == nullptr || handle == GetDesktopWindow()) return;
  window.restoreRect[0] = window.x;
  window.restoreRect[1] = window.y;
  window.restoreRect[2] = window.width;
  window.restoreRect[3] = window.height;
  window.x = 0;
  window.y = 0;
  tkwin::detail::ResizeWindow(window, desktop->width, desktop->height);
  window.zoomed = true;
}

void Restore(Window& window) {
  if (!window.zoomed) return;
  window.x = window.restoreRect[0];
  window.y = window.restoreRect[1];
  tkwin::detail::ResizeWindow(window, window.restoreRect[2], window.restoreRect[3]);
  window.zoomed = false;
}

}  // namespace

extern "C" {

HWND WINAPI GetParent(HWND handle) {
  const Window* window = FindWindow(handle);
  return window != nullptr ? window->parent : nullptr;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index) {
  const Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  if (index == GWL_STYLE) return window->style;
  if (index == GWL_EXSTYLE) return window->exStyle;
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  LONG_PTR* word = index == GWL_STYLE ? &window->style
                   : index == GWL_EXSTYLE ? &window->exStyle
                                          : nullptr;
  if (word == nullptr) return 0;
  const LONG_PTR previous = *word;
  *word = value;
  if (index == GWL_STYLE) ++gCounts.styleChanges;
  return previous;
}

BOOL WINAPI GetWindowRect(HWND handle, RECT* rect) {
  const Window* window = FindWindow(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{window->x, window->y, window->x + window->width, window->y + window->height};
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND handle, HWND /*insertAfter*/, int x, int y, int width, int height,
                         UINT flags) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return FALSE;
  if ((flags & SWP_NOMOVE) == 0) {
    window->x = x;
    window->y = y;
  }
  if ((flags & SWP_NOSIZE) == 0) {
    if (width <= 0 || height <= 0) return FALSE;
    tkwin::detail::ResizeWindow(*window, width, height);
  }
  if ((flags & SWP_FRAMECHANGED) != 0) ++gCounts.framesChanged;
  return TRUE;
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  Window* window = FindWindow(handle);
  if (window == nullptr || message != WM_SYSCOMMAND) return 0;
  if (wParam == SC_MAXIMIZE) {
    ++gCounts.maximises;
    Maximise(handle, *window);
  } else if (wParam == SC_RESTORE) {
    ++gCounts.restores;
    Restore(*window);
  }
  return 0;
}

BOOL WINAPI IsZoomed(HWND handle) {
  const Window* window = FindWindow(handle);
  return window != nullptr && window->zoomed ? TRUE : FALSE;
}

int WINAPI GetSystemMetrics(int index) {
  const Window* desktop = FindWindow(GetDesktopWindow());
  if (desktop == nullptr) return 0;
  if (index == SM_CXSCREEN) return desktop->width;
  if (index == SM_CYSCREEN) return desktop->height;
  return 0;
}

}  // extern "C"

namespace tkwin {

WindowCallCounts GetWindowCallCounts() { return gCounts; }
void ResetWindowCallCounts() { gCounts = {}; }
void CountMenuChange() { ++gCounts.menuChanges; }

}  // namespace tkwin
