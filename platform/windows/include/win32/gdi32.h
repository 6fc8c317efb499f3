// GDI32 device contexts, bitmaps and enhanced metafiles, and the USER32 and COMDLG32 calls that work on them.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
#include <commdlg.h>
