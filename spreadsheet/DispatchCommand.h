#pragma once

#include <cstdint>

#include "Handlers.h"

namespace tabrel {

constexpr int kRoutineCount = 114;

// The map of routine numbers: the handler of routine r is SpreadsheetCommand[r - 1]. Routines
// 69 and 114 share one handler; every routine from 1 to 114 has one.
extern const Handler SpreadsheetCommand[kRoutineCount];

// Sends routines 1 to 114 to their handlers; any other value does nothing.
void DispatchCommand(int32_t routine, void* result, void** params);

}  // namespace tabrel
