#include "LegacyHostCall.h"

#include "LayerErrors.h"

namespace xcapi {

bool CallHost(int16_t selector, LegacyCallBlock& block, ErrorRule rule) {
  // The older interface hands over a callback of its own type in the same slot.
  auto host = reinterpret_cast<LegacyHostCallback>(reinterpret_cast<void*>(gCallTK));
  if (host == nullptr) {
    // Callers that read the block's error field must not take the unsent request as answered.
    if (rule == ErrorRule::HostError) block.error = static_cast<int16_t>(eLE_NotInitialised);
    sErrorCode = eLE_NotInitialised;
    return false;
  }
  if (rule == ErrorRule::HostError) block.error = 0;
  host(selector, &block);
  if (rule == ErrorRule::HostError) sErrorCode = block.error;
  if (rule == ErrorRule::Cleared) sErrorCode = 0;
  return true;
}

}  // namespace xcapi
