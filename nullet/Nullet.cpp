// Nullet: an empty plug-in module. Its only code is the exported entry point, which answers the
// host's initialisation handshake and ignores every other call. It makes no host call, builds no
// PluginBlock and has no dispatcher; it links only the standard run-time library.
//
// The module is delivered for 32-bit x86, where the initialisation record carries the answered
// API version at byte offset 16 and the host's callback pointer (4 bytes) at byte offset 20.
// The native build uses the same offsets with the pointer at its native width, so the ordinary
// test run covers the same logic.
#include <cstdint>
#include <cstring>

namespace {

using HostCallback = void (*)(int32_t selector, void* block);

constexpr int32_t kSelectorInit = -1;
constexpr int32_t kSelectorInitEx = -200;
constexpr int32_t kAnsweredApiVersion = 1632;  // 0x660
constexpr size_t kVersionOffset = 16;
constexpr size_t kCallbackOffset = 20;

// Kept from the handshake; this module never calls the host, so nothing reads it.
HostCallback gCallTK = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) void TeskPackex(int32_t selector, void* params,
                                                                  void* /*data*/, void* /*result*/) {
  // A handshake without its record has nowhere to read the callback from or write the answer to.
  if ((selector != kSelectorInit && selector != kSelectorInitEx) || params == nullptr) return;
  auto* block = static_cast<unsigned char*>(params);
  // Both fields may be unaligned in the packed record: copy bytes, never dereference in place.
  std::memcpy(&gCallTK, block + kCallbackOffset, sizeof gCallTK);
  std::memcpy(block + kVersionOffset, &kAnsweredApiVersion, sizeof kAnsweredApiVersion);
}
