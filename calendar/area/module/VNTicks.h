// Interface time of the calendar plug-in: ticks of 1/60 second from the system's millisecond
// timer, and the modifier keys held now.
#pragma once

#include <cstdint>

// Modifier bits of GetModifierKeys (the host's modifier word uses the same for Shift and Control).
constexpr int32_t kModifierEscape = 0x1;
constexpr int32_t kModifierControl = 0x100;
constexpr int32_t kModifierShift = 0x200;
constexpr int32_t kModifierAlt = 0x800;

// timeGetTime() * 6 / 100, computed in 64 bits: the product of a 32-bit timer and 6 no longer
// wraps after 8.3 days of uptime. The answer follows the timer's own wrap (every 49.7 days).
int32_t GetTicks();
// The modifier keys down at this moment, from GetAsyncKeyState.
int32_t GetModifierKeys();
