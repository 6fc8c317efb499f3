// USER32 window calls of full-screen mode and of placing dialogs, and SHELL32's ShellExecuteA.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
#include <shellapi.h>
