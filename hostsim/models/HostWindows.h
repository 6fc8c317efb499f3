// The windows the simulated host opens for plug-in areas and dialogs, and the mouse button it
// holds down during a press: on Linux windows of the Win32 stand-in's simulated desktop; on
// Windows real windows (under a headless Wine, those of its null graphics driver, whose device
// contexts draw into memory).
#pragma once

#include "win32/user32.h"

namespace hostsim {

// A window of the given client size with its own pixels; null when none can be made.
HWND CreateHostWindow(int width, int height);
void DestroyHostWindow(HWND window);

// Sets the state GetKeyState(VK_LBUTTON) answers. Only the stand-in's desktop can be told: on
// Windows the button's state is the machine's own and this does nothing.
void SetMouseButtonDown(bool down);

}  // namespace hostsim
