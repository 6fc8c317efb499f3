// KERNEL32 module file names.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
