#include "ModuleState.h"

#include "ExtraCommands.h"
#include "OpenFiles.h"

HWND gFrameWindow = nullptr;
QbHandle gAreaList = nullptr;

HWND FindFrameWindow() {
  HWND window = static_cast<HWND>(qb_GetNativeWindow(qb_GetCurrentWindow()));
  if (window == nullptr) return nullptr;
  const HWND desktop = GetDesktopWindow();
  for (;;) {
    const HWND parent = GetParent(window);
    if (parent == nullptr || parent == desktop) return window;
    window = parent;
  }
}

void NewAreaList() { gAreaList = qb_NewHandle(0); }

void FreeAreaList() {
  qb_DisposeHandle(gAreaList);
  gAreaList = nullptr;
}

void InitPlugin() {
  gFrameWindow = FindFrameWindow();
  // A start-up sent again without a shut-down frees the lists of the first, as the shut-down
  // would (files opened before stay open); otherwise both handles would be lost.
  FreeAreaList();
  FreeOpenFiles();
  NewAreaList();
  ResetOpenFiles();
}

void DeinitPlugin() {
  FreeAreaList();
  XC_FullScreenOff(nullptr);
  FreeOpenFiles();
}
