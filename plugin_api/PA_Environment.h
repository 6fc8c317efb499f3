// Host environment queries (selector -56 and its request codes).
#pragma once

#include <cstdint>

// Whether the host runs compiled code: bit 23 (which true) or bit 27 (which false) of the flags
// word the host answers for the request "FAST". Cleared rule.
bool PA_IsCompiled(uint8_t which);
