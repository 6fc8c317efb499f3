// Error words of the simulated host's variables, methods and language, answered in a block's
// error field (the memory and reference errors are in HostErrors.h).
#pragma once

#include <cstdint>

namespace hostsim {

constexpr int16_t kHostUndefinedVariable = -201;  // a name that names no variable
constexpr int16_t kHostSyntaxError = -202;        // a statement or expression the host cannot read
constexpr int16_t kHostTypeMismatch = -203;       // an operation on values of the wrong kinds
constexpr int16_t kHostUnknownRoutine = -204;     // no method, command or string of that name/id
constexpr int16_t kHostStepBudgetSpent = -205;    // the language's step budget is used up

}  // namespace hostsim
