// WINMM's millisecond timer and KERNEL32's system time.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
#include <mmsystem.h>
