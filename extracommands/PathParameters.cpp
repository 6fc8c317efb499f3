#include "PathParameters.h"

#include <cstring>

bool StringParameterHoldsZero(PluginBlock* block, int16_t index) {
  if (block == nullptr || block->parameters == nullptr || index < 1) return false;
  const auto* hostString = static_cast<const unsigned char*>(block->parameters[index - 1]);
  return hostString != nullptr && std::memchr(hostString + 1, 0, hostString[0]) != nullptr;
}
