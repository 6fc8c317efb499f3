// Where the engine's "now" and "today" come from: the run-time library's clock (std::time)
// unless the calendar plug-in, or a test, points the engine at another one.
#pragma once

#include <ctime>

namespace iCal {

using ClockFunction = std::time_t (*)();

// Seconds since 1970-01-01 UTC from the current clock.
std::time_t ClockNow();
// Replaces the clock; null restores std::time.
void SetClock(ClockFunction clock);

}  // namespace iCal
