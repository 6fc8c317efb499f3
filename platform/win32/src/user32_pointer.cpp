// The simulated cursor position and the conversions between screen and client coordinates,
// which follow the window positions that MapWindowPoints reads.
#include "gdi32_table.h"
#include "win32/user32.h"
#include "win32/user32_pointer.h"

namespace {

POINT gCursor{0, 0};
constexpr UINT kDoubleClickMilliseconds = 500;

// Moves the point between the window's client area and the screen.
BOOL Convert(HWND window, POINT* point, bool toClient) {
  if (point == nullptr || tkwin::detail::FindWindow(window) == nullptr) return FALSE;
  if (toClient) {
    MapWindowPoints(nullptr, window, point, 1);
  } else {
    MapWindowPoints(window, nullptr, point, 1);
  }
  return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = gCursor;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  gCursor = POINT{x, y};
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, POINT* point) { return Convert(window, point, true); }

BOOL WINAPI ClientToScreen(HWND window, POINT* point) { return Convert(window, point, false); }

UINT WINAPI GetDoubleClickTime() { return kDoubleClickMilliseconds; }

}  // extern "C"
