// USER32 stand-in: the window calls of full-screen mode and of placing dialogs (parents, style
// words, menu bars, window frames and positions, points mapped between windows, system commands)
// over the simulated desktop's window table, and SHELL32's ShellExecuteA, which starts the machine's
// document opener.
#pragma once

#include <string>

#include "win32/gdi32.h"
#include "win32/win32_types.h"

struct HMENU__;
using HMENU = HMENU__*;
using LRESULT = LONG_PTR;
using WNDPROC = LRESULT(WINAPI*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Window long indexes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// Window styles.
constexpr LONG_PTR WS_OVERLAPPED = 0x00000000;
constexpr LONG_PTR WS_MAXIMIZEBOX = 0x00010000;
constexpr LONG_PTR WS_MINIMIZEBOX = 0x00020000;
constexpr LONG_PTR WS_THICKFRAME = 0x00040000;
constexpr LONG_PTR WS_SYSMENU = 0x00080000;
constexpr LONG_PTR WS_CAPTION = 0x00C00000;
constexpr LONG_PTR WS_VISIBLE = 0x10000000;
constexpr LONG_PTR WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;

// Messages and system commands. A window's procedure (GWLP_WNDPROC, none for a new window) gets
// WM_SIZE while a system command maximises or restores the window, before SendMessageA returns.
constexpr UINT WM_SIZE = 0x0005;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;

// Show commands.
constexpr INT SW_HIDE = 0;
constexpr INT SW_SHOWNORMAL = 1;
constexpr INT SW_SHOWMAXIMIZED = 3;
constexpr INT SW_SHOW = 5;
constexpr INT SW_MINIMIZE = 6;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// ShellExecuteA errors (values of 32 or below are failures).
constexpr INT SE_ERR_FNF = 2;
constexpr INT SE_ERR_PNF = 3;
constexpr INT SE_ERR_NOASSOC = 31;
constexpr INT SE_ERR_DLLNOTFOUND = 32;

extern "C" {

HWND WINAPI GetParent(HWND window);
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
HMENU WINAPI GetMenu(HWND window);
BOOL WINAPI SetMenu(HWND window, HMENU menu);
HMENU WINAPI CreateMenu();
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
// The window's frame in screen coordinates.
BOOL WINAPI GetWindowRect(HWND window, RECT* rect);
// Converts points from one window's client coordinates to another's (null: the screen). Answers
// the horizontal shift in the low word and the vertical shift in the high word, 0 when either
// window is unknown (a shift of 0 gives 0 as well).
int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI IsZoomed(HWND window);
int WINAPI GetSystemMetrics(int index);

// Opens a document (or starts a program) with the machine's document opener.
HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, INT showCommand);

}  // extern "C"

namespace tkwin {

// The widths of the window's frame around its client area (title bar and borders); all 0 for a
// new window. False for an unknown window or a negative width.
bool SetWindowFrame(HWND window, int left, int top, int right, int bottom);

// Counters of what the window calls did, for tests.
struct WindowCallCounts {
  int styleChanges = 0;     // SetWindowLongPtrA(GWL_STYLE)
  int framesChanged = 0;    // SetWindowPos with SWP_FRAMECHANGED
  int maximises = 0;        // WM_SYSCOMMAND SC_MAXIMIZE
  int restores = 0;         // WM_SYSCOMMAND SC_RESTORE
  int menuChanges = 0;      // SetMenu
};
WindowCallCounts GetWindowCallCounts();
void ResetWindowCallCounts();

// The program ShellExecuteA starts with the document as its one argument ("xdg-open" at start;
// looked up on PATH unless it holds a slash). Parameters follow as further arguments.
void SetDocumentOpener(const std::string& program);
std::string DocumentOpener();

}  // namespace tkwin
