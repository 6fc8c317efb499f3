// USER32 invalidation of window regions.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
