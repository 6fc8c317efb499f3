// USER32's asynchronous key state over a simulated keyboard and mouse that tests press and
// release. No key is down at start.
#pragma once

#include <cstdint>

#include "win32/win32_types.h"

using SHORT = std::int16_t;

// Virtual-key codes the plug-ins ask about.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_ESCAPE = 0x1B;

extern "C" {

// The most significant bit (a negative answer) is set while the key is down; 0 for a key that
// is up or a code outside 1 to 254.
SHORT WINAPI GetAsyncKeyState(int key);

}  // extern "C"

namespace tkwin {

void SetKeyDown(int key, bool down);
void ReleaseAllKeys();

}  // namespace tkwin
