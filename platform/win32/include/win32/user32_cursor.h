// USER32 cursors: the system cursors by their identifiers and the cursor shown. Nothing is drawn
// here; the stand-in remembers the cursor set last for tests to read.
#pragma once

#include "win32/win32_types.h"

struct HICON__;
using HCURSOR = HICON__*;

// Identifiers of system cursors (the resource numbers LoadCursorA takes in place of a name).
#define IDC_ARROW reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32512))
#define IDC_IBEAM reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32513))
#define IDC_WAIT reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32514))
#define IDC_CROSS reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32515))
#define IDC_SIZEALL reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32646))
#define IDC_HAND reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32649))

extern "C" {

// A system cursor (instance null, identifier above); null for anything else.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// Shows the cursor (null hides it) and answers the one shown before.
HCURSOR WINAPI SetCursor(HCURSOR cursor);

}  // extern "C"

namespace tkwin {

// The cursor set last (null at start), and how often SetCursor was called.
HCURSOR CurrentCursor();
int CursorChanges();
void ResetCursor();

}  // namespace tkwin
