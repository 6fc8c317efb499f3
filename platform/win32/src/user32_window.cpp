// USER32 window calls over the window table: parents, style words, positions, frames, mapping
// points between windows, maximise and restore. A window's rectangle is its frame: the client size
// plus the frame widths a test gives it (none at start), placed at its position, which a child
// window takes in its parent's client area.
#include <cairo.h>

#include "gdi32_table.h"
#include "win32/user32.h"

using tkwin::detail::FindWindow;
using tkwin::detail::Window;

namespace {

tkwin::WindowCallCounts gCounts;

// The screen position of the window's frame (top-left corner). Parents are followed to the
// top-level window; a parent that no longer exists counts as the screen.
POINT FrameOrigin(const Window& window) {
  POINT origin{window.x, window.y};
  const Window* parent = FindWindow(window.parent);
  for (int depth = 0; parent != nullptr && depth < 64; ++depth) {
    origin.x += parent->x + parent->border[0];
    origin.y += parent->y + parent->border[1];
    parent = FindWindow(parent->parent);
  }
  return origin;
}

// The screen position of the client area's top-left corner; the screen's own for no window.
bool ClientOrigin(HWND handle, POINT& origin) {
  origin = POINT{0, 0};
  if (handle == nullptr || handle == GetDesktopWindow()) return true;
  const Window* window = FindWindow(handle);
  if (window == nullptr) return false;
  origin = FrameOrigin(*window);
  origin.x += window->border[0];
  origin.y += window->border[1];
  return true;
}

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
  if (index == GWLP_WNDPROC) return window->procedure;
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  LONG_PTR* word = index == GWL_STYLE     ? &window->style
                   : index == GWL_EXSTYLE  ? &window->exStyle
                   : index == GWLP_WNDPROC ? &window->procedure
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
  const POINT origin = FrameOrigin(*window);
  *rect = RECT{origin.x, origin.y, origin.x + window->border[0] + window->width + window->border[2],
               origin.y + window->border[1] + window->height + window->border[3]};
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT source;
  POINT target;
  if (!ClientOrigin(from, source) || !ClientOrigin(to, target)) return 0;
  const LONG dx = source.x - target.x;
  const LONG dy = source.y - target.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>((static_cast<uint32_t>(dy) & 0xFFFF) << 16 | (static_cast<uint32_t>(dx) & 0xFFFF));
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
  const bool wasZoomed = window->zoomed;
  if (wParam == SC_MAXIMIZE) {
    ++gCounts.maximises;
    Maximise(handle, *window);
  } else if (wParam == SC_RESTORE) {
    ++gCounts.restores;
    Restore(*window);
  }
  // The window's owner hears of the new size through its procedure, which may run any code of
  // its own (the window may be gone when it returns).
  if (window->zoomed != wasZoomed && window->procedure != 0) {
    const auto procedure = reinterpret_cast<WNDPROC>(window->procedure);
    const LPARAM size = static_cast<LPARAM>((static_cast<uint32_t>(window->height) & 0xFFFF) << 16 |
                                            (static_cast<uint32_t>(window->width) & 0xFFFF));
    procedure(handle, WM_SIZE, window->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, size);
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

bool SetWindowFrame(HWND handle, int left, int top, int right, int bottom) {
  Window* window = FindWindow(handle);
  if (window == nullptr || left < 0 || top < 0 || right < 0 || bottom < 0) return false;
  window->border[0] = left;
  window->border[1] = top;
  window->border[2] = right;
  window->border[3] = bottom;
  return true;
}

WindowCallCounts GetWindowCallCounts() { return gCounts; }
void ResetWindowCallCounts() { gCounts = {}; }
void CountMenuChange() { ++gCounts.menuChanges; }

}  // namespace tkwin
