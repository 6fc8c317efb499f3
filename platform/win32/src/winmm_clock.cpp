// The millisecond timer and the wall clock: the machine's clocks, or one frozen clock that tests
// set and advance.
#include <time.h>

#include "win32/system_clock.h"

namespace {

struct FrozenClock {
  bool frozen = false;
  DWORD timer = 0;
  std::int64_t unixMilliseconds = 0;
};

FrozenClock gClock;

std::int64_t MachineMilliseconds(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

extern "C" DWORD WINAPI timeGetTime() {
  if (gClock.frozen) return gClock.timer;
  return static_cast<DWORD>(static_cast<std::uint64_t>(MachineMilliseconds(CLOCK_MONOTONIC)));
}

extern "C" void WINAPI GetSystemTimeAsFileTime(FILETIME* time) {
  if (time == nullptr) return;
  const std::int64_t ms = gClock.frozen ? gClock.unixMilliseconds : MachineMilliseconds(CLOCK_REALTIME);
  const std::uint64_t intervals =
      kFileTimeUnixEpoch + static_cast<std::uint64_t>(ms) * 10000u;  // moments before 1601 wrap
  time->dwLowDateTime = static_cast<DWORD>(intervals & 0xFFFFFFFFu);
  time->dwHighDateTime = static_cast<DWORD>(intervals >> 32);
}

namespace tkwin {

void SetClock(DWORD timer, std::int64_t unixMilliseconds) {
  gClock.frozen = true;
  gClock.timer = timer;
  gClock.unixMilliseconds = unixMilliseconds;
}

void AdvanceClock(DWORD milliseconds) {
  if (!gClock.frozen) return;
  gClock.timer += milliseconds;  // unsigned: wraps as the platform's timer does
  gClock.unixMilliseconds += milliseconds;
}

void UseMachineClock() { gClock = FrozenClock{}; }

}  // namespace tkwin
