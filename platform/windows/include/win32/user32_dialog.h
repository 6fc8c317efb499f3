// USER32 window calls of modal dialogs.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
