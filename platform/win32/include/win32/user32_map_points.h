// USER32's conversion of points between the client coordinates of two windows.
#pragma once

#include "win32/win32_types.h"

extern "C" {

// Converts points from one window's client coordinates to another's (null: the screen). A
// window's client area lies at its position, which a child window takes in its parent's client
// area. Answers the horizontal shift in the low word and the vertical shift in the high word, 0
// when either window is unknown (a shift of 0 gives 0 as well).
int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

}  // extern "C"
