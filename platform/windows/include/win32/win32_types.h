// Win32 base types and handles.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
