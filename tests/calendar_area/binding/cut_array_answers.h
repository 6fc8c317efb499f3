// Answers of a host that could not copy a looked-up array whole: the record it hands over still
// counts every element, but its storage is missing (a copy the host had no memory for) or holds
// element 0 alone (a header that counts more elements than its storage holds). What the host had
// made for the copy is released, so that a module that releases the record leaves nothing behind.
#pragma once

#include <cstring>

#include "HandlerRegistry.h"
#include "Host.h"
#include "VarValues.h"

enum class CutArray { kNoStorage, kElementZeroOnly };

inline const char* Describe(CutArray cut) {
  return cut == CutArray::kNoStorage ? "no storage" : "storage of element 0 alone";
}

// Cuts the array record that the variable lookup of the call answered; any other answer stays.
inline void CutAnsweredArray(hostsim::CallContext& c, CutArray cut) {
  auto* target = static_cast<PA_VarBlock*>(c.block.handle);
  if (target == nullptr) return;
  PA_VarBlock record;
  std::memcpy(&record, target, sizeof record);
  if (!IsArrayKind(record.kind) || record.value.array.elements == nullptr) return;
  const int32_t count = record.value.array.count;
  hostsim::ReleaseValue(c.host, record, c.caller());
  if (cut == CutArray::kNoStorage) {
    record.value.array.elements = nullptr;
  } else {
    record = hostsim::EmptyValue(c.host, record.kind, 0, c.caller());
    record.value.array.count = count;
  }
  std::memcpy(target, &record, sizeof record);
}
