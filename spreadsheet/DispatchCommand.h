#pragma once

#include <cstdint>

namespace tabrel {

// Sends routines 1 to 114 to their handlers; any other value does nothing.
void DispatchCommand(int32_t routine, void* result, void** params);

}  // namespace tabrel
