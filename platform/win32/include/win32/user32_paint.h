// USER32's invalidation of window regions. Nothing repaints a window here, so the stand-in
// records each request for tests to read.
#pragma once

#include <vector>

#include "win32/win32_types.h"

extern "C" {

// Asks for the rectangle (the whole client area for null) of the window to be drawn again; a
// null window stands for every window. FALSE, and nothing recorded, for an unknown window.
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);

}  // extern "C"

namespace tkwin {

struct InvalidateRequest {
  HWND window = nullptr;
  bool whole = false;  // no rectangle was given
  RECT rect{0, 0, 0, 0};
  bool erase = false;
};

std::vector<InvalidateRequest> InvalidateRequests();
void ClearInvalidateRequests();

}  // namespace tkwin
