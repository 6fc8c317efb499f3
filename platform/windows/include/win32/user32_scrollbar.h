// USER32 scroll bars.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
