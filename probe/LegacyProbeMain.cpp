// The older-interface probe: exports TeskPack and calls the host with 16-bit selectors and the
// 426-byte block.
#include <cstring>

#include "ProbeRoutines.h"
#include "TKPluginAPI.h"

namespace {

void CallLegacyHost(PluginBlock* block) {
  LegacyCallBlock call;
  std::memset(&call, 0, sizeof call);
  call.param1 = PA_GetLongParameter(block, 2);
  // The older interface hands over a callback of its own type in the same slot.
  auto host = reinterpret_cast<LegacyHostCallback>(reinterpret_cast<void*>(gCallTK));
  if (host != nullptr) host(static_cast<int16_t>(PA_GetLongParameter(block, 1)), &call);
  PA_ReturnLong(block, call.error);
}

}  // namespace

void PluginMain(int32_t selector, PluginBlock* block) {
  if (selector == kLegacyProbeCall) CallLegacyHost(block);
}

TK_DEFINE_LEGACY_ENTRY_POINT(tkpa::AnswerPolicy::Always1632, PluginMain)
