// The host's current window: the host names its native window; the run-time hands out a window
// reference for it and gives the native handle back.
#include "quimbal/quimbal.h"

struct QbWindow {
  void* native;
};

namespace {
QbWindow gCurrent{nullptr};
}

extern "C" {

void qb_SetCurrentNativeWindow(void* nativeWindow) { gCurrent.native = nativeWindow; }

QbWindowRef qb_GetCurrentWindow() { return gCurrent.native != nullptr ? &gCurrent : nullptr; }

void* qb_GetNativeWindow(QbWindowRef window) { return window != nullptr ? window->native : nullptr; }

}  // extern "C"
