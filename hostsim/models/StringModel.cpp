// Unicode strings: the record travels in the block's PA_Unistring slot, texts in the handle field.
#include "CoreModels.h"
#include "Host.h"
#include "HostErrors.h"

namespace hostsim {

namespace {

const char16_t* TextIn(const HostCallBlock& block) {
  return static_cast<const char16_t*>(block.handle);
}

void Create(CallContext& call) {
  HostCallBlock& b = call.block;
  if (call.host.faults().OnMemoryRequest()) {
    b.unistring = PA_Unistring{};
    b.error = kHostMemoryError;
    return;
  }
  b.unistring = call.host.strings().Create(TextIn(b), call.caller());
}

void Replace(CallContext& call) {
  HostCallBlock& b = call.block;
  if (call.host.faults().OnMemoryRequest()) {  // the record keeps its old text
    b.error = kHostMemoryError;
    return;
  }
  PA_Unistring record = b.unistring;
  if (!call.host.strings().Replace(record, TextIn(b), call.caller())) {
    b.error = kHostBadReference;
    return;
  }
  b.unistring = record;
}

void Dispose(CallContext& call) {
  const PA_Unistring record = call.block.unistring;
  if (!call.host.strings().Dispose(record, call.caller())) call.block.error = kHostBadReference;
}

// Compares length1 units of text1 with length2 units of text2, unit by unit. The option bytes
// are carried but this host compares exactly.
void Compare(CallContext& call) {
  HostCallBlock& b = call.block;
  const auto* text1 = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(b.param1));
  const auto* text2 = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(b.param2));
  const int64_t length1 = text1 != nullptr && b.param3 > 0 ? b.param3 : 0;
  const int64_t length2 = text2 != nullptr && b.param4 > 0 ? b.param4 : 0;
  int64_t order = 0;
  for (int64_t i = 0; order == 0 && i < length1 && i < length2; ++i)
    order = text1[i] < text2[i] ? -1 : text1[i] > text2[i] ? 1 : 0;
  if (order == 0 && length1 != length2) order = length1 < length2 ? -1 : 1;
  b.param1 = order;
}

}  // namespace

void StringModel::Attach(Host& host) {
  host.handlers().Register(eHS_CreateUnistring, Create);
  host.handlers().Register(eHS_SetUnistring, Replace);
  host.handlers().Register(eHS_DisposeUnistring, Dispose);
  host.handlers().Register(eHS_CompareUnicode, Compare);
}

}  // namespace hostsim
