// ShowWindow, BringWindowToTop and IsWindowVisible over the window table. The shown
// and maximised states live beside the table, keyed by window, and are dropped with the window's
// entry when the window no longer exists.
#include <map>
#include <string>
#include <vector>

#include "gdi32_table.h"
#include "win32/user32_dialog.h"

namespace {

// Visibility lives here; the maximised state is the window table's, shared with the other
// USER32 calls (IsZoomed reads it).
struct WindowState {
  bool visible = false;
};

std::map<HWND, WindowState>& States() {
  static std::map<HWND, WindowState> states;
  return states;
}

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

HWND& Top() {
  static HWND top = nullptr;
  return top;
}

// The state of a live window; null (and a stale entry dropped) for an unknown one.
WindowState* StateOf(HWND window, std::string call) {
  if (window == nullptr || tkwin::detail::FindWindow(window) == nullptr) {
    if (window != nullptr) States().erase(window);
    Calls().push_back(call + " unknown");
    return nullptr;
  }
  Calls().push_back(std::move(call));
  return &States()[window];
}

}  // namespace

extern "C" {

BOOL WINAPI ShowWindow(HWND window, int command) {
  WindowState* state = StateOf(window, "ShowWindow " + std::to_string(command));
  if (state == nullptr) return FALSE;
  const BOOL wasVisible = state->visible ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE: state->visible = false; break;
    case SW_SHOWMAXIMIZED: state->visible = true; tkwin::detail::FindWindow(window)->zoomed = true; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: state->visible = true; tkwin::detail::FindWindow(window)->zoomed = false; break;
    default: state->visible = true; break;
  }
  return wasVisible;
}

BOOL WINAPI BringWindowToTop(HWND window) {
  if (StateOf(window, "BringWindowToTop") == nullptr) return FALSE;
  Top() = window;
  return TRUE;
}

BOOL WINAPI IsWindowVisible(HWND window) {
  const WindowState* state = StateOf(window, "IsWindowVisible");
  return state != nullptr && state->visible ? TRUE : FALSE;
}

}  // extern "C"

namespace tkwin {

const std::vector<std::string>& DialogWindowCalls() { return Calls(); }
void ClearDialogWindowCalls() { Calls().clear(); }
HWND TopWindow() { return Top(); }

}  // namespace tkwin
