// The one way the older layer calls the host: a zeroed 426-byte block, a 16-bit selector, one
// call through gCallTK, and the error rule of the function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HostCall.h"
#include "LegacySelectors.h"
#include "ModuleGlobals.h"
#include "PluginRecords.h"

// Fields of the older block that the current block names otherwise.
constexpr size_t kLegacySecondStringAt = 330;  // 82 bytes: length byte and up to 81 characters
constexpr size_t kLegacySecondStringMax = 81;
constexpr size_t kLegacyTextLengthAt = 412;    // int16 (-1 for BLOB and picture fields)
constexpr size_t kLegacyTextHandleAt = 414;    // 8 bytes
static_assert(offsetof(LegacyCallBlock, byteValue) == kLegacySecondStringAt);
static_assert(offsetof(LegacyCallBlock, fieldFlag) == kLegacyTextLengthAt);
static_assert(offsetof(LegacyCallBlock, fieldHandle) == kLegacyTextHandleAt);
static_assert(offsetof(LegacyCallBlock, flag) == 422);
static_assert(offsetof(LegacyCallBlock, real) == 308);
static_assert(offsetof(LegacyCallBlock, day) == 318);
static_assert(offsetof(LegacyCallBlock, longValue) == 324);
static_assert(offsetof(LegacyCallBlock, shortValue) == 328);
static_assert(offsetof(LegacyCallBlock, criteriaCount) == 424);

namespace xcapi {

using tkpa::ErrorRule;

inline void ClearBlock(LegacyCallBlock& block) { std::memset(&block, 0, sizeof block); }

// Calls the host with the block and applies the rule. Before initialisation it calls nothing,
// stores eLE_NotInitialised (in the block's error field too when the rule reads it) and answers
// false.
bool CallHost(int16_t selector, LegacyCallBlock& block, ErrorRule rule);

inline unsigned char* BlockBytes(LegacyCallBlock& block) {
  return reinterpret_cast<unsigned char*>(&block);
}

}  // namespace xcapi
