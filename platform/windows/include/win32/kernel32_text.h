// KERNEL32 code pages, code-page conversion, locale-aware comparison and locale information.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
