// WINMM's millisecond timer and KERNEL32's system time.
// On Windows the module gets the real declarations.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01 (both UTC), as the stand-in names it.
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ull;
