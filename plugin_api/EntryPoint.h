// The exported entry point of a module: the initialisation handshake, then the module's
// dispatcher with a PluginBlock built on the stack.
//
// A module defines its entry point with one line, naming the version it answers and its
// dispatcher (or nullptr for a module without one):
//
//   void PluginMain(int32_t selector, PluginBlock* block);
//   TK_DEFINE_ENTRY_POINT(tkpa::AnswerPolicy::Always5120, PluginMain)
#pragma once

#include <cstdint>

#include "PluginRecords.h"

namespace tkpa {

// Which API version a module answers in the handshake.
enum class AnswerPolicy {
  Always5120,
  Always1632,
  ChooseFromHost,  // 5120 when the low 16 bits of the host version word are at least 5120
};

// Which PackInitBlock layout the host passes.
enum class InitLayout {
  Current64,
  Current32,
  Legacy,  // older interface, entry point TeskPack
};

constexpr InitLayout kNativeLayout =
    sizeof(void*) == 8 ? InitLayout::Current64 : InitLayout::Current32;

using PluginMainFunction = void (*)(int32_t selector, PluginBlock* block);

int32_t ChooseAnsweredVersion(AnswerPolicy policy, int32_t hostVersionWord);

// On selectors -1 and -200: keeps the callback in gCallTK and writes the answered version into
// the block. Returns true when the selector was an initialisation selector with a block; the
// host's version word goes to *hostVersion when that pointer is given. Any other selector, or a
// null block, leaves everything untouched.
bool AnswerInitialisation(int32_t selector, void* params, AnswerPolicy policy, InitLayout layout,
                          int32_t* hostVersion = nullptr);

// The whole entry point: handshake, then the dispatcher. No exception leaves it. On the
// initialisation selectors the host's version word goes to *hostVersion when that is given.
void RunEntryPoint(int32_t selector, void* params, void* data, void* result, AnswerPolicy policy,
                   InitLayout layout, PluginMainFunction pluginMain,
                   int32_t* hostVersion = nullptr);

}  // namespace tkpa

#define TK_EXPORTED_ENTRY extern "C" __attribute__((visibility("default")))

// Defines the exported TeskPackex of the current interface.
#define TK_DEFINE_ENTRY_POINT(policy, pluginMain)                                           \
  TK_EXPORTED_ENTRY void TeskPackex(int32_t selector, void* params, void* data,             \
                                    void* result) {                                         \
    tkpa::RunEntryPoint(selector, params, data, result, policy, tkpa::kNativeLayout,        \
                        pluginMain);                                                        \
  }

// The same, keeping the host's version word in the module's int32 global named by versionWord.
#define TK_DEFINE_ENTRY_POINT_KEEPING_VERSION(policy, pluginMain, versionWord)              \
  TK_EXPORTED_ENTRY void TeskPackex(int32_t selector, void* params, void* data,             \
                                    void* result) {                                         \
    tkpa::RunEntryPoint(selector, params, data, result, policy, tkpa::kNativeLayout,        \
                        pluginMain, &(versionWord));                                        \
  }

// Defines the exported TeskPack of the older interface.
#define TK_DEFINE_LEGACY_ENTRY_POINT(policy, pluginMain)                                    \
  TK_EXPORTED_ENTRY void TeskPack(int32_t selector, void* params, void* data, void* result) { \
    tkpa::RunEntryPoint(selector, params, data, result, policy, tkpa::InitLayout::Legacy,   \
                        pluginMain);                                                        \
  }
