// The one way every PA_ wrapper calls the host: take a zeroed block, set the fields the operation
// names, call once through gCallTK, read the answer fields, and let the wrapper's error rule decide
// what stays in sErrorCode.
#pragma once

#include <cstdint>
#include <cstring>

#include "HostSelectors.h"
#include "LayerErrors.h"
#include "ModuleGlobals.h"
#include "PluginRecords.h"
#include "Unaligned.h"

namespace tkpa {

enum class ErrorRule {
  HostError,  // error field set to 0 before the call, copied into sErrorCode after it
  Cleared,    // sErrorCode set to 0 whatever the host answered
  Untouched,  // sErrorCode keeps its previous value
};

// A block with every byte zero: fields the call does not name, and answers the host does not
// give, read as zero instead of stack garbage.
inline void ClearBlock(HostCallBlock& block) { std::memset(&block, 0, sizeof block); }

// Calls the host with the block and applies the rule. Before initialisation (gCallTK null) it
// calls nothing, stores eLE_NotInitialised and returns false.
bool CallHost(int32_t selector, HostCallBlock& block, ErrorRule rule);

// The layer-check rule: 0 when the precondition holds, the given code when it does not.
inline bool LayerCheck(bool holds, PA_LayerError code) {
  sErrorCode = holds ? 0 : code;
  return holds;
}

// Values for param1..param4 fill all 8 bytes: integers widened with their sign, pointers whole.
inline int64_t PointerParam(const void* pointer) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}
template <typename T>
inline T* ParamPointer(int64_t value) {
  return reinterpret_cast<T*>(static_cast<intptr_t>(value));
}

// Puts a caller's 0-terminated text into a 256-unit text buffer of the block (at most 255 units,
// always terminated).
void PutText(char16_t (&buffer)[256], const char16_t* text);

}  // namespace tkpa
