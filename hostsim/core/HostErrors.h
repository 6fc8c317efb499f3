// Error words the simulated host answers in a block's error field.
#pragma once

#include <cstdint>

namespace hostsim {

constexpr int16_t kHostMemoryError = -108;   // not enough memory (also planned memory faults)
constexpr int16_t kHostBadReference = -50;   // a freed or unknown reference, or a bad argument

}  // namespace hostsim
