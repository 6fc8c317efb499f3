// USER32 scroll bars: SetScrollInfo on a window's scroll bar or a scroll-bar control. Nothing is
// drawn here; the stand-in records every call for tests to read.
#pragma once

#include <vector>

#include "win32/win32_types.h"

// Scroll bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;  // the window is a scroll-bar control

// What a SCROLLINFO carries (fMask).
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

extern "C" {

// Sets the range, page and position the mask names; answers the position. 0, and nothing
// recorded, for an unknown window or a null record.
int WINAPI SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);

}  // extern "C"

namespace tkwin {

struct ScrollInfoCall {
  HWND window = nullptr;
  int bar = 0;
  SCROLLINFO info{};
  bool redraw = false;
};

std::vector<ScrollInfoCall> ScrollInfoCalls();
void ClearScrollInfoCalls();

}  // namespace tkwin
