// Full-screen mode of the host's frame window: the menu bar off, the overlapped-window style bits
// toggled, the window maximised; and back.
#include "ExtraCommands.h"
#include "ModuleState.h"

namespace {

// Caption, system menu, sizing frame, minimise and maximise boxes, toggled with XOR.
constexpr LONG_PTR kFullScreenStyleBits = 0xCF0000;
constexpr UINT kFrameChanged = SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;

int32_t gNotFullScreen = 1;
// Counts every switch on or off. A window call can run the window's procedure, and with it host
// code that runs routine 17 or 18 before the running one has finished: a routine that finds the
// count changed after such a call leaves the frame to the switch made meanwhile.
uint32_t gSwitches = 0;
HWND gFullScreenWindow = nullptr;  // the frame window whose style gSavedStyle holds
LONG_PTR gSavedStyle = 0;
bool gWasMaximised = false;        // the frame was maximised already when routine 17 switched it
int32_t gMenuShown = 1;
HWND gMenuWindow = nullptr;
HMENU gSavedMenu = nullptr;

// The menu bar comes off the frame being switched: the frame found at start-up may be none (the
// host had no window yet), and a flag set for no window would never be reset, so that no later
// routine 17 would take a menu bar off again.
void HideMenuBar(HWND window) {
  if (gMenuShown != 1) return;
  gMenuWindow = window;
  gSavedMenu = GetMenu(gMenuWindow);
  gMenuShown = 0;
  SetMenu(gMenuWindow, nullptr);
}

// A menu bar the host has put on the window meanwhile is its current one: the saved menu bar
// would replace it with an older one (or one it has since destroyed), so it stays.
void RestoreMenuBar() {
  if (gMenuShown != 0 || gMenuWindow == nullptr) return;
  if (GetMenu(gMenuWindow) == nullptr) SetMenu(gMenuWindow, gSavedMenu);
  gMenuShown = 1;
  gMenuWindow = nullptr;
}

// Whether a handle still names a window: the rectangle of one destroyed cannot be read.
bool IsAWindow(HWND window) {
  RECT rectangle{};
  return window != nullptr && GetWindowRect(window, &rectangle) != FALSE;
}

// The frame switched on has been destroyed: nothing is left to restore. The menu bar taken off
// it is not destroyed here, as the host may still hold it for a frame of its own.
void ForgetGoneFrame() {
  if (gMenuWindow == gFullScreenWindow) {
    gMenuShown = 1;
    gMenuWindow = nullptr;
    gSavedMenu = nullptr;
  }
  gFullScreenWindow = nullptr;
  gNotFullScreen = 1;
  ++gSwitches;
}

}  // namespace

void XC_FullScreenOn(PluginBlock* /*block*/) {
  const HWND window = FindFrameWindow();
  if (gNotFullScreen == 0 && !IsAWindow(gFullScreenWindow)) ForgetGoneFrame();
  // Without a frame window there is nothing to switch; entering the state anyway would later
  // give whatever frame is current a style of 0. The host's current window may also be one
  // destroyed since: the mode taken as on for it would keep the next routine 17, on the live
  // frame, from doing anything.
  if (gNotFullScreen != 1 || !IsAWindow(window)) return;
  // The mode is on, with what leaving it restores, before the first window call: a routine 17
  // run from the frame's procedure would otherwise find it off and toggle the style back,
  // keeping the stripped style as the one to restore, and a routine 18 would find nothing to do.
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  gFullScreenWindow = window;
  gSavedStyle = style;
  gWasMaximised = IsZoomed(window) != FALSE;
  gNotFullScreen = 0;
  const uint32_t switched = ++gSwitches;
  HideMenuBar(window);
  if (gSwitches != switched) return;
  SetWindowLongPtrA(window, GWL_STYLE, style ^ kFullScreenStyleBits);
  if (gSwitches != switched) return;
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
  if (gSwitches != switched) return;
  SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void XC_FullScreenOff(PluginBlock* /*block*/) {
  // The saved style is that of the window switched on, which the host's current window may
  // since have left for another frame: that window gets it back.
  const HWND window = gFullScreenWindow;
  if (gNotFullScreen != 0) return;
  // The mode stays on until the frame is whole again, so that a routine 17 run from the frame's
  // procedure meanwhile does nothing rather than save a half-restored style.
  const uint32_t switched = ++gSwitches;
  // A frame that was maximised before stays maximised: restoring it would leave it at its
  // smaller normal size.
  if (!gWasMaximised) SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  if (gSwitches != switched) return;
  // Only the toggled bits go back to what they were: the others are the host's current state
  // of the window (a frame disabled while a modal dialog ran when routine 17 was called, and
  // enabled again since, would be disabled for good by the whole saved style).
  const LONG_PTR current = GetWindowLongPtrA(window, GWL_STYLE);
  SetWindowLongPtrA(window, GWL_STYLE,
                    (current & ~kFullScreenStyleBits) | (gSavedStyle & kFullScreenStyleBits));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
  RestoreMenuBar();
  gFullScreenWindow = nullptr;
  gNotFullScreen = 1;
}
