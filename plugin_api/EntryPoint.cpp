#include "EntryPoint.h"

#include <cstring>

#include "ModuleGlobals.h"

namespace tkpa {

namespace {

HostCallback CallbackFrom(uint64_t stored) {
  return reinterpret_cast<HostCallback>(static_cast<uintptr_t>(stored));
}

// Reads the layout's fields through memcpy: the host's block may sit at any address.
template <typename Block>
bool Handshake(void* params, AnswerPolicy policy, int32_t* hostVersion) {
  Block block;
  std::memcpy(&block, params, sizeof block);
  gCallTK = CallbackFrom(block.callback);
  const int32_t answer = ChooseAnsweredVersion(policy, block.hostVersion);
  std::memcpy(static_cast<char*>(params) + offsetof(Block, answeredVersion), &answer,
              sizeof answer);
  if (hostVersion != nullptr) *hostVersion = block.hostVersion;
  return true;
}

}  // namespace

int32_t ChooseAnsweredVersion(AnswerPolicy policy, int32_t hostVersionWord) {
  switch (policy) {
    case AnswerPolicy::Always5120:
      return kAPIVersion5120;
    case AnswerPolicy::Always1632:
      return kAPIVersion1632;
    case AnswerPolicy::ChooseFromHost:
      break;
  }
  const uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(hostVersionWord) & 0xFFFFu);
  return low >= kAPIVersion5120 ? kAPIVersion5120 : kAPIVersion1632;
}

bool AnswerInitialisation(int32_t selector, void* params, AnswerPolicy policy, InitLayout layout,
                          int32_t* hostVersion) {
  if ((selector != -1 && selector != -200) || params == nullptr) return false;
  switch (layout) {
    case InitLayout::Current64:
      return Handshake<PackInitBlock>(params, policy, hostVersion);
    case InitLayout::Current32:
      return Handshake<PackInitBlock32>(params, policy, hostVersion);
    case InitLayout::Legacy:
      return Handshake<PackInitBlockLegacy>(params, policy, hostVersion);
  }
  return false;
}

void RunEntryPoint(int32_t selector, void* params, void* data, void* result, AnswerPolicy policy,
                   InitLayout layout, PluginMainFunction pluginMain, int32_t* hostVersion) {
  AnswerInitialisation(selector, params, policy, layout, hostVersion);
  if (pluginMain == nullptr) return;
  PluginBlock block{static_cast<void**>(params), result, data};
  try {
    pluginMain(selector, &block);
  } catch (...) {
    // Nothing may unwind into the host; a dispatcher that wants to report does so itself.
  }
}

}  // namespace tkpa
