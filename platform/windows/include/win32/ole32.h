// OLE32 initialisation.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
#include <ole2.h>
