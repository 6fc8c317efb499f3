// USER32 cursors: a system cursor is its identifier itself, so that a test can tell which one is
// shown; only the known identifiers load.
#include <cstdint>

#include "win32/user32_cursor.h"

namespace {

HCURSOR gCursor = nullptr;
int gChanges = 0;

bool IsSystemCursor(uintptr_t id) {
  switch (id) {
    case 32512:
    case 32513:
    case 32514:
    case 32515:
    case 32646:
    case 32649: return true;
    default: return false;
  }
}

}  // namespace

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (instance != nullptr || !IsSystemCursor(id)) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR previous = gCursor;
  gCursor = cursor;
  ++gChanges;
  return previous;
}

}  // extern "C"

namespace tkwin {

HCURSOR CurrentCursor() { return gCursor; }
int CursorChanges() { return gChanges; }
void ResetCursor() {
  gCursor = nullptr;
  gChanges = 0;
}

}  // namespace tkwin
