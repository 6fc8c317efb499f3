// MapWindowPoints over the window table: a window's client origin on the screen is its position
// plus the positions of its parents.
#include <cstdint>

#include "gdi32_table.h"
#include "win32/user32_map_points.h"

using tkwin::detail::FindWindow;
using tkwin::detail::Window;

namespace {

// The screen position of the client area's top-left corner; the screen's own for no window.
// Parents are followed to the top-level window; a parent that no longer exists counts as the
// screen, and a chain deeper than any real one ends the walk.
bool ClientOrigin(HWND handle, POINT& origin) {
  origin = POINT{0, 0};
  if (handle == nullptr || handle == GetDesktopWindow()) return true;
  const Window* window = FindWindow(handle);
  if (window == nullptr) return false;
  for (int depth = 0; window != nullptr && depth < 64; ++depth) {
    origin.x += window->x;
    origin.y += window->y;
    window = FindWindow(window->parent);
  }
  return true;
}

}  // namespace

extern "C" int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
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
