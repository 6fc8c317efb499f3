/*
 * Each function here is one host request: a cleared block is filled, sent under the Cleared rule,
 * and read back from the field that request answers in. The pasteboard obtained from a drag
 * reference is the first argument of the other four.
 */
#include "PA_Pasteboards.h"

#include "HostCall.h"

using namespace tkpa;

namespace {
void PreparePasteboardCall(HostCallBlock& block, void* pasteboard, const char16_t* kind) {
  ClearBlock(block);
  block.pointer1 = pasteboard;
  PutText(block.text1, kind);
}
}  // namespace

void* PA_GetDragAndDropPasteboard(int64_t dragReference) {
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = ParamPointer<void>(dragReference);
  block.error = 0;
  CallHost(eHS_GetDragAndDropPasteboard, block, ErrorRule::Cleared);
  // pointer2 counts only when the host left the error at 0; otherwise the caller gets null.
  return block.error == 0 ? block.pointer2 : nullptr;
}

bool PA_IsPasteboardDataAvailable(void* pasteboard, const char16_t* kind) {
  HostCallBlock block;
  PreparePasteboardCall(block, pasteboard, kind);
  CallHost(eHS_IsPasteboardDataAvailable, block, ErrorRule::Cleared);
  return block.param2 == 1;
}

HostHandle PA_GetPasteboardData(void* pasteboard, const char16_t* kind) {
  HostCallBlock block;
  PreparePasteboardCall(block, pasteboard, kind);
  CallHost(eHS_GetPasteboardData, block, ErrorRule::Cleared);
  return static_cast<HostHandle>(block.handle);
}

int32_t PA_GetPasteboardDataSize(void* pasteboard, const char16_t* kind) {
  HostCallBlock block;
  PreparePasteboardCall(block, pasteboard, kind);
  CallHost(eHS_GetPasteboardDataSize, block, ErrorRule::Cleared);
  return static_cast<int32_t>(block.param2);
}

bool PA_SetPasteboardData(void* pasteboard, const char16_t* kind, const void* data, int32_t size) {
  HostCallBlock block;
  PreparePasteboardCall(block, pasteboard, kind);
  block.handle = const_cast<void*>(data);
  block.param2 = size;
  block.error = 0;
  const bool called = CallHost(eHS_SetPasteboardData, block, ErrorRule::Cleared);
  // When no call is made, the error still reads the 0 set above, so called must be tested too or
  // an unsent request would pass for success.
  return called && block.error == 0;
}
