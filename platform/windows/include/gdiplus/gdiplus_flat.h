// The GDI+ flat API. On Windows the module gets the real declarations, whose functions live in
// namespace Gdiplus::DllExports.
#pragma once

#include "gdiplus/gdiplus_types.h"

using namespace Gdiplus::DllExports;
