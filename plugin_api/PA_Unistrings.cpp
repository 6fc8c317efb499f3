/*
 * Wraps the host's Unicode string calls: a cleared block carries the arguments out and the answer
 * back. Create, set and dispose pass the string record by value in the block, so the caller's
 * record changes only where the code copies it back. The three comparisons share one host call in
 * PA_CompareUniBuffers; the other two only work out text pointers and lengths for it.
 */
#include "PA_Unistrings.h"

#include "HostCall.h"
#include "PA_Text.h"

using namespace tkpa;

PA_Unistring PA_CreateUnistring(const char16_t* text) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = const_cast<char16_t*>(text);
  CallHost(eHS_CreateUnistring, block, ErrorRule::Untouched);
  return block.unistring;
}

void PA_SetUnistring(PA_Unistring* record, const char16_t* text) {
  if (record == nullptr) return;
  HostCallBlock block;
  ClearBlock(block);
  block.unistring = *record;
  block.handle = const_cast<char16_t*>(text);
  // After a failed call the caller's record keeps its old length and pointer.
  if (CallHost(eHS_SetUnistring, block, ErrorRule::Untouched)) *record = block.unistring;
}

void PA_DisposeUnistring(PA_Unistring* record) {
  if (record == nullptr) return;
  HostCallBlock block;
  ClearBlock(block);
  block.unistring = *record;
  CallHost(eHS_DisposeUnistring, block, ErrorRule::Untouched);
  *record = PA_Unistring{};
}

// option2 comes before option1 here, and both are bytes, so swapped arguments would compile
// silently.
int8_t PA_CompareUniBuffers(const char16_t* text1, int32_t length1, const char16_t* text2,
                            int32_t length2, uint8_t option2, uint8_t option1) {
  sErrorCode = 0;
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = PointerParam(text1);
  block.param2 = PointerParam(text2);
  block.param3 = length1;
  block.param4 = length2;
  block.option1 = option1;
  block.option2 = option2;
  const int64_t sent = block.param1;
  const bool called = CallHost(eHS_CompareUnicode, block, ErrorRule::Cleared);
  // The host answers in param1, where the first text's address went in: an answer that leaves
  // it as sent (with a real text) was never given.
  const bool unanswered = sent != 0 && block.param1 == sent;
  if (!called || block.error != 0 || unanswered) return 1;
  // Only the low byte counts, read as signed: 0x01 gives 1, 0xFF gives -1.
  return static_cast<int8_t>(block.param1 & 0xFF);
}

int8_t PA_CompareUnichars(const char16_t* text1, const char16_t* text2, uint8_t option2,
                          uint8_t option1) {
  return PA_CompareUniBuffers(text1, PA_GetUnicharsLength(text1), text2,
                              PA_GetUnicharsLength(text2), option2, option1);
}

int8_t PA_CompareUnistrings(PA_Unistring* string1, PA_Unistring* string2, uint8_t option2,
                            uint8_t option1) {
  // Uses the stored length, so units after an embedded 0 are passed too.
  return PA_CompareUniBuffers(PA_GetUnistring(string1), PA_GetUnistringLength(string1),
                              PA_GetUnistring(string2), PA_GetUnistringLength(string2), option2,
                              option1);
}
