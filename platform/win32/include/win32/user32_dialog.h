// USER32 window calls that modal dialogs make, over the simulated desktop's windows: showing,
// raising and asking whether a window is maximised. Every call is recorded for tests.
#pragma once

#include <string>
#include <vector>

#include "win32/user32.h"
#include "win32/win32_types.h"

constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_RESTORE = 9;

extern "C" {

// Shows, hides, maximises or restores the window; answers whether it was visible before.
BOOL WINAPI ShowWindow(HWND window, int command);
// Puts the window at the top of the order; FALSE for an unknown window.
BOOL WINAPI BringWindowToTop(HWND window);
// Whether the window is maximised (defined with the other window calls, user32_window.cpp).
BOOL WINAPI IsZoomed(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);

}  // extern "C"

namespace tkwin {

// The dialog window calls made so far, as "ShowWindow 1" or "BringWindowToTop", each
// followed by " unknown" when the window does not exist; and the window at the top.
const std::vector<std::string>& DialogWindowCalls();
void ClearDialogWindowCalls();
HWND TopWindow();

}  // namespace tkwin
