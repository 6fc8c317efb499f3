// GDI+ status codes, enumerations, geometry records and the opaque object types of the flat API.
// On Windows the module gets the real declarations, whose names live in namespace Gdiplus.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

using namespace Gdiplus;
