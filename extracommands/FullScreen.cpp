// Full-screen mode of the host's frame window: the menu bar off, the overlapped-window style bits
// toggled, the window maximised; and back.
#include "ExtraCommands.h"
#include "ModuleState.h"

namespace {

// Caption, system menu, sizing frame, minimise and maximise boxes, toggled with XOR.
constexpr LONG_PTR kFullScreenStyleBits = 0xCF0000;
constexpr UINT kFrameChanged = SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;

int32_t gNotFullScreen = 1;
LONG_PTR gSavedStyle = 0;
int32_t gMenuShown = 1;
HWND gMenuWindow = nullptr;
HMENU gSavedMenu = nullptr;

void HideMenuBar() {
  if (gMenuShown != 1) return;
  gMenuWindow = gFrameWindow;
  gSavedMenu = GetMenu(gMenuWindow);
  SetMenu(gMenuWindow, nullptr);
  gMenuShown = 0;
}

void RestoreMenuBar() {
  if (gMenuShown != 0 || gMenuWindow == nullptr) return;
  SetMenu(gMenuWindow, gSavedMenu);
  gMenuShown = 1;
  gMenuWindow = nullptr;
}

}  // namespace

void XC_FullScreenOn(PluginBlock* /*block*/) {
  const HWND window = FindFrameWindow();
  if (gNotFullScreen != 1) return;
  HideMenuBar();
  gSavedStyle = GetWindowLongPtrA(window, GWL_STYLE);
  SetWindowLongPtrA(window, GWL_STYLE, gSavedStyle ^ kFullScreenStyleBits);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
  SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  gNotFullScreen = 0;
}

void XC_FullScreenOff(PluginBlock* /*block*/) {
  const HWND window = FindFrameWindow();
  if (gNotFullScreen != 0) return;
  SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetWindowLongPtrA(window, GWL_STYLE, gSavedStyle);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
  RestoreMenuBar();
  gNotFullScreen = 1;
}
