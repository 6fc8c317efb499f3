#include "HostWindows.h"

#ifdef _WIN32

namespace hostsim {

namespace {

constexpr wchar_t kWindowClass[] = L"TKHostSimulatorWindow";

bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

HWND CreateHostWindow(int width, int height) {
  if (!RegisterWindowClass()) return nullptr;
  // A popup has no frame: its client area is the whole window.
  return CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void DestroyHostWindow(HWND window) { DestroyWindow(window); }

void SetMouseButtonDown(bool) {}

}  // namespace hostsim

#else

#include "win32/gdi32.h"
#include "win32/key_state.h"

namespace hostsim {

HWND CreateHostWindow(int width, int height) { return tkwin::CreateTestWindow(width, height); }

void DestroyHostWindow(HWND window) { tkwin::DestroyTestWindow(window); }

void SetMouseButtonDown(bool down) { tkwin::SetKeyDown(VK_LBUTTON, down); }

}  // namespace hostsim

#endif
