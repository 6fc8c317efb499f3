// The services the calendar core and the iCalendar engine wait for from the plug-in: the host
// calls of the area drawing bracket, 'STR#' items, the host's conversion of picture data, and the
// clock of "now" and "today" (the system's wall clock).
#pragma once

#include <cstdint>
#include <ctime>

// Installs all four; InitPlugin calls it on every initialisation.
void InstallHostServices();

// The pieces, for tests.
void* ConvertPictureDataByHost(const void* data, int64_t size);
std::time_t SystemWallClock();
