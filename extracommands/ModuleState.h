// Module state of the extra-commands plug-in between InitPlugin and DeinitPlugin: the host's frame
// window and the area-instance list.
#pragma once

#include "quimbal/quimbal.h"
#include "win32/user32.h"

extern HWND gFrameWindow;
extern QbHandle gAreaList;

void InitPlugin();
void DeinitPlugin();
// The outermost window below the desktop that contains the host's current window.
HWND FindFrameWindow();
void NewAreaList();
void FreeAreaList();
