// USER32 cursors.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
