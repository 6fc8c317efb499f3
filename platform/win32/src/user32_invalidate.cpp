// InvalidateRect: the requests are recorded; nothing is repainted.
#include "gdi32_table.h"
#include "win32/user32_paint.h"

namespace {

std::vector<tkwin::InvalidateRequest>& Requests() {
  static std::vector<tkwin::InvalidateRequest> requests;
  return requests;
}

}  // namespace

extern "C" BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (window != nullptr && tkwin::detail::FindWindow(window) == nullptr) return FALSE;
  tkwin::InvalidateRequest request;
  request.window = window;
  request.whole = rect == nullptr;
  if (rect != nullptr) request.rect = *rect;
  request.erase = erase != FALSE;
  Requests().push_back(request);
  return TRUE;
}

namespace tkwin {

std::vector<InvalidateRequest> InvalidateRequests() { return Requests(); }

void ClearInvalidateRequests() { Requests().clear(); }

}  // namespace tkwin
