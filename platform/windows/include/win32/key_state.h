// USER32 key state.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
