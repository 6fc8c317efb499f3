// USER32's mouse pointer over the simulated desktop: where the cursor is on the screen (tests and
// the host simulator move it), conversions between the screen and a window's client area, and
// the double-click time.
#pragma once

#include "win32/win32_types.h"

extern "C" {

// The cursor's position in screen coordinates; (0, 0) at start. FALSE for a null point.
BOOL WINAPI GetCursorPos(POINT* point);
// Moves the cursor to a position of the screen.
BOOL WINAPI SetCursorPos(int x, int y);
// A point of the screen in the window's client coordinates, and back. FALSE, and the point left
// as it was, for an unknown window or a null point.
BOOL WINAPI ScreenToClient(HWND window, POINT* point);
BOOL WINAPI ClientToScreen(HWND window, POINT* point);
// The longest time between two clicks of a double click, in milliseconds: 500, the system's
// default.
UINT WINAPI GetDoubleClickTime();

}  // extern "C"
