/*
 * Turns the system timer and live key states into tick counts and modifier bits.
 */
#include "area/module/VNTicks.h"

#include "win32/key_state.h"
#include "win32/system_clock.h"

int32_t GetTicks() {
  // 1000 ms give 60 ticks; 16 ms still give 0.
  return static_cast<int32_t>(static_cast<uint64_t>(timeGetTime()) * 6u / 100u);
}

int32_t GetModifierKeys() {
  int32_t modifiers = 0;
  // A negative answer means the key is down.
  if (GetAsyncKeyState(VK_SHIFT) < 0) modifiers |= kModifierShift;
  if (GetAsyncKeyState(VK_CONTROL) < 0) modifiers |= kModifierControl;
  if (GetAsyncKeyState(VK_MENU) < 0) modifiers |= kModifierAlt;
  if (GetAsyncKeyState(VK_ESCAPE) < 0) modifiers |= kModifierEscape;
  return modifiers;
}
