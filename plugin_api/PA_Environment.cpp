#include "PA_Environment.h"

#include "HostCall.h"

using namespace tkpa;

bool PA_IsCompiled(uint8_t which) {
  HostCallBlock block;
  ClearBlock(block);
  block.param3 = FourCharCode("FAST");
  CallHost(eHS_Environment, block, ErrorRule::Cleared);
  const int bit = which ? 23 : 27;
  return ((static_cast<uint64_t>(block.param1) >> bit) & 1u) != 0;
}
