// Host methods through the older interface.
#pragma once

#include <cstdint>

// -117 with the method's name as a host string; the number comes back in param1 (-1 when there
// is no such method). Host-error rule.
int32_t PA_GetMethodID(const char* name);
