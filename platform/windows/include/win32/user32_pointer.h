// USER32 cursor position, points between windows and the double-click time.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
