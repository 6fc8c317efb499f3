// SetScrollInfo: the calls are recorded; nothing is drawn.
#include "gdi32_table.h"
#include "win32/user32_scrollbar.h"

namespace {

std::vector<tkwin::ScrollInfoCall>& Calls() {
  static std::vector<tkwin::ScrollInfoCall> calls;
  return calls;
}

}  // namespace

extern "C" int WINAPI SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (info == nullptr || tkwin::detail::FindWindow(window) == nullptr) return 0;
  Calls().push_back(tkwin::ScrollInfoCall{window, bar, *info, redraw != FALSE});
  return info->nPos;
}

namespace tkwin {

std::vector<ScrollInfoCall> ScrollInfoCalls() { return Calls(); }

void ClearScrollInfoCalls() { Calls().clear(); }

}  // namespace tkwin
