// Whether the engine's pools (CICalendarMemory, CICalendarBlockPool) hand out blocks of their
// own. Under AddressSanitizer they do not: every block comes from operator new, so that the
// sanitizer still sees each one.
#pragma once

namespace iCal {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolsInUse = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolsInUse = false;
#else
constexpr bool kPoolsInUse = true;
#endif
#else
constexpr bool kPoolsInUse = true;
#endif

}  // namespace iCal
