#include "CICalendarClock.h"

namespace iCal {

namespace {

std::time_t RunTimeClock() { return std::time(nullptr); }

ClockFunction gClock = &RunTimeClock;

}  // namespace

std::time_t ClockNow() { return gClock(); }

void SetClock(ClockFunction clock) { gClock = clock != nullptr ? clock : &RunTimeClock; }

}  // namespace iCal
