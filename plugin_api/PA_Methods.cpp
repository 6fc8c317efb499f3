#include "PA_Methods.h"

#include <cstring>

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Text.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {

constexpr size_t kRecordBytes = sizeof(PA_VarBlock);

// The calendar plug-in's copy turns a result of an older text kind into a text record. When the
// host cannot read the text as a new string the result stays as the host answered it (the caller
// releases it as any result) with the host's error: releasing it would lose the text and answer
// an empty one with success.
void PromoteOlderText(PA_VarBlock& result) {
#ifdef TK_CALENDAR_COPY
  if (result.kind != eVK_OlderText2 && result.kind != eVK_OlderText24) return;
  // PA_GetStringVariable's call, whose error field is read here.
  PA_VarBlock copy = result;
  HostCallBlock block;
  ClearBlock(block);
  block.handle = &copy;
  if (!CallHost(eHS_GetStringVariable, block, ErrorRule::HostError)) return;
  if (block.error != 0) return;
  const PA_Unistring text = block.unistring;
  PA_ClearVariable(&result);
  result.kind = eVK_Text;
  result.reference = 0;
  result.value.text = text;
  sErrorCode = 0;
#else
  (void)result;
#endif
}

// A handle holding a copy of the caller's tokens; null with the copy's error in the error word
// when no copy can be made (no memory, a negative size). A call made without it would send no
// tokens and could answer success.
bool CopyTokens(const void* buffer, int32_t size, HostHandle* tokens) {
  int16_t error = 0;
  *tokens = CopyToNewHandle(buffer, size, &error);
  if (error != 0) sErrorCode = error;
  return error == 0;
}

// Calls a token selector with a handle holding a copy of the caller's tokens, and frees it.
void CallWithTokens(int32_t selector, const void* buffer, int32_t size, PA_VarBlock* result) {
  HostHandle tokens = nullptr;
  if (!CopyTokens(buffer, size, &tokens)) return;
  HostCallBlock block;
  ClearBlock(block);
  block.handle = tokens;
  if (result != nullptr) block.param1 = PointerParam(result);
  const bool called = CallHost(selector, block, ErrorRule::Untouched);
  PA_DisposeHandle(tokens);
  sErrorCode = called ? block.error : static_cast<int16_t>(eLE_NotInitialised);
}

// The error of a memory request that gave no memory: the host's, or kMemoryError when it
// answered neither memory nor an error. A call by id left unmade (or whose result could not be
// read back) must not read as a call that ran and answered nothing.
int16_t MemoryFailure() { return sErrorCode != 0 ? sErrorCode : kMemoryError; }

bool ParameterListHolds(const PA_VarBlock* parameters, int16_t count) {
  return LayerCheck(count >= 0 && (count == 0 || parameters != nullptr), eLE_BadParameterList);
}

int64_t LocaliseOwner(uint8_t own) { return own ? FourCharCode("PLUG") : 0; }

}  // namespace

void PA_CreateMethod(const char16_t* name, int16_t attributes, PA_Unistring* code,
                     const char16_t* secondName) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  PutText(block.text2, secondName);
  if (code != nullptr) block.unistring = *code;
  block.record = kMethodCallMarker;
  auto bit = [attributes](int n) -> int64_t { return (attributes >> n) & 1; };
  block.param1 = bit(1);
  block.param2 = bit(0);
  block.param3 = bit(2);
  block.param4 = bit(3);
  block.table = static_cast<int16_t>(bit(5));
  block.field = static_cast<int16_t>(bit(4));
  CallHost(eHS_CreateMethod, block, ErrorRule::HostError);
}

void PA_ModifyMethod(const char16_t* name, PA_Unistring* code) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  if (code != nullptr) block.unistring = *code;
  block.record = kMethodCallMarker;
  CallHost(eHS_ModifyMethod, block, ErrorRule::HostError);
}

void PA_ExecuteMethod(PA_Unistring* text) {
  HostCallBlock block;
  ClearBlock(block);
  if (text != nullptr) block.unistring = *text;
  CallHost(eHS_ExecuteMethod, block, ErrorRule::HostError);
}

PA_VarBlock PA_ExecuteFunction(PA_Unistring* text) {
  PA_VarBlock result = UndefinedVarBlock();
  HostCallBlock block;
  ClearBlock(block);
  if (text != nullptr) block.unistring = *text;
  block.param1 = PointerParam(&result);
  CallHost(eHS_ExecuteFunction, block, ErrorRule::HostError);
  PromoteOlderText(result);
  return result;
}

int32_t PA_Tokenize(PA_Unistring* text, void* buffer, int32_t bufferSize) {
  HostCallBlock block;
  ClearBlock(block);
  if (text != nullptr) block.unistring = *text;
  block.param1 = 0;
  if (!CallHost(eHS_Tokenize, block, ErrorRule::HostError)) return 0;
  const auto tokens = ParamPointer<char*>(block.param1);
  int32_t count = 0;
  int16_t copyError = 0;
  if (tokens != nullptr && block.error == 0)
    count = CopyFromHandle(tokens, buffer, bufferSize, &copyError);
  if (tokens != nullptr) PA_DisposeHandle(tokens);
  // Tokens that could not be copied out leave that error: a count of 0 alone reads as none.
  sErrorCode = block.error != 0 ? block.error : copyError;
  return count;
}

PA_Unistring PA_Detokenize(const void* buffer, int32_t size) {
  HostHandle tokens = nullptr;
  if (!CopyTokens(buffer, size, &tokens)) return PA_Unistring{};
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = PointerParam(tokens);
  block.unistring.length = 0;
  block.reserved418 = 0;
  block.handle = nullptr;
  const bool called = CallHost(eHS_Detokenize, block, ErrorRule::Untouched);
  PA_DisposeHandle(tokens);
  sErrorCode = called ? block.error : static_cast<int16_t>(eLE_NotInitialised);
  return block.unistring;
}

void PA_ByteSwapTokens(void* buffer, int32_t size) {
  HostHandle tokens = nullptr;
  if (!CopyTokens(buffer, size, &tokens)) return;
  HostCallBlock block;
  ClearBlock(block);
  block.handle = tokens;
  const bool called = CallHost(eHS_ByteSwapTokens, block, ErrorRule::Untouched);
  int16_t copyError = 0;
  if (called && tokens != nullptr) CopyFromHandle(tokens, buffer, size, &copyError);
  PA_DisposeHandle(tokens);
  // Swapped tokens that could not be copied back leave the caller's buffer unswapped: that
  // error stays when the call itself reported none.
  sErrorCode = !called ? static_cast<int16_t>(eLE_NotInitialised)
                       : block.error != 0 ? block.error
                                          : copyError;
}

void PA_ExecuteTokens(const void* buffer, int32_t size) {
  CallWithTokens(eHS_ExecuteTokens, buffer, size, nullptr);
}

PA_VarBlock PA_ExecuteTokensAsFunction(const void* buffer, int32_t size) {
  PA_VarBlock result = UndefinedVarBlock();
  CallWithTokens(eHS_ExecuteTokensAsFunction, buffer, size, &result);
  return result;
}

int32_t PA_GetMethodID(const char16_t* name) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  CallHost(eHS_GetMethodID, block, ErrorRule::HostError);
  return static_cast<int32_t>(block.param1 & 0xFFFFFFFF);
}

PA_VarBlock PA_ExecuteMethodByID(int32_t id, PA_VarBlock* parameters, int16_t count) {
  PA_VarBlock result = UndefinedVarBlock();
  if (!ParameterListHolds(parameters, count)) return result;
  // Slot 0 carries the result, slots 1 to count the parameter records.
  const HostHandle slots = NewHandleHolding(static_cast<int32_t>((count + 1) * kRecordBytes));
  if (slots == nullptr) return result;
  auto* data = reinterpret_cast<uint8_t*>(PA_LockHandle(slots));
  if (data == nullptr) {
    // The slots cannot be filled: the host would read records that were never written.
    const int16_t error = MemoryFailure();
    PA_DisposeHandle(slots);
    sErrorCode = error;
    return result;
  }
  std::memcpy(data, &result, kRecordBytes);
  if (count > 0) std::memcpy(data + kRecordBytes, parameters, count * kRecordBytes);
  PA_UnlockHandle(slots);

  HostCallBlock block;
  ClearBlock(block);
  block.handle = slots;
  block.param1 = id;
  block.param2 = count;
  CallHost(eHS_ExecuteMethodByID, block, ErrorRule::Untouched);

  // A result slot that cannot be read back leaves the method's answer unknown: that error
  // stays when the call itself reported none.
  int16_t readError = 0;
  if (const auto* answer = reinterpret_cast<const uint8_t*>(PA_LockHandle(slots)))
    std::memcpy(&result, answer, kRecordBytes);
  else
    readError = MemoryFailure();
  PA_UnlockHandle(slots);
  PA_DisposeHandle(slots);
  sErrorCode = block.error != 0 ? block.error : readError;
  PromoteOlderText(result);
  return result;
}

int32_t PA_GetCommandID(const char16_t* name) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  CallHost(eHS_GetCommandID, block, ErrorRule::Cleared);
  return static_cast<int32_t>(block.param1 & 0xFFFFFFFF);
}

void PA_GetCommandName(int16_t command, char16_t* output) {
  HostCallBlock block;
  ClearBlock(block);
  block.shortValue = command;
  CallHost(eHS_GetCommandName, block, ErrorRule::Cleared);
  if (output != nullptr)
    PA_CopyUnichars(block.text2, output, static_cast<int32_t>(sizeof block.text2));
}

PA_VarBlock PA_ExecuteCommandByID(int32_t command, PA_VarBlock* parameters, int16_t count) {
  PA_VarBlock result;
  std::memset(&result, 0, sizeof result);
  if (!ParameterListHolds(parameters, count)) return result;
  const HostHandle addresses = NewHandleHolding(static_cast<int32_t>(count * sizeof(void*)));
  if (addresses == nullptr) return result;
  result.kind = eVK_Undefined;
  auto* data = reinterpret_cast<uint8_t*>(PA_LockHandle(addresses));
  if (data == nullptr && count > 0) {
    // No list of addresses to hand over: the call is not made.
    const int16_t error = MemoryFailure();
    PA_DisposeHandle(addresses);
    sErrorCode = error;
    return result;
  }
  for (int16_t i = 0; i < count; ++i) StoreAt(data + i * sizeof(void*), parameters + i);

  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = data;
  block.pointer2 = &result;
  block.param1 = command;
  block.param2 = count;
  CallHost(eHS_ExecuteCommandByID, block, ErrorRule::Untouched);

  PA_UnlockHandle(addresses);
  PA_DisposeHandle(addresses);
  sErrorCode = block.error;
  PromoteOlderText(result);
  return result;
}

PA_Unistring PA_LocaliseStringByID(int32_t list, int32_t item, uint8_t own) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = LocaliseOwner(own);
  block.param2 = FourCharCode("STR#");
  block.param3 = list;
  block.param4 = item;
  CallHost(eHS_LocaliseString, block, ErrorRule::Untouched);
  return block.unistring;
}

PA_Unistring PA_LocaliseString(const char16_t* name, uint8_t own) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = LocaliseOwner(own);
  block.param2 = 0;
  PutText(block.text1, name);
  CallHost(eHS_LocaliseString, block, ErrorRule::Untouched);
  return block.unistring;
}
