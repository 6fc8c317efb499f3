// WINMM's millisecond timer and KERNEL32's wall clock over one clock that tests can freeze and
// advance. Until a test sets it, both follow the machine: the timer counts from an arbitrary
// start (the machine's monotonic clock) and the wall clock is the machine's real time.
#pragma once

#include <cstdint>

#include "win32/win32_types.h"

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01 (both UTC).
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

extern "C" {

// Milliseconds since the system started; the count wraps at 2^32 (after 49.7 days).
DWORD WINAPI timeGetTime();
// The present moment in 100-nanosecond intervals since 1601-01-01 UTC.
void WINAPI GetSystemTimeAsFileTime(FILETIME* time);

}  // extern "C"

namespace tkwin {

// Freezes the clock: timeGetTime answers timer and the wall clock stands at unixMilliseconds
// (since 1970-01-01 UTC) until the clock is advanced, set again or given back to the machine.
void SetClock(DWORD timer, std::int64_t unixMilliseconds);
// Moves a frozen clock forward: the timer (wrapping as the real one does) and the wall clock.
void AdvanceClock(DWORD milliseconds);
// Both clocks follow the machine again.
void UseMachineClock();

}  // namespace tkwin
