// Routines 30, 31, 47, 48 and 51: the host's tips setting, and three requests that only the host
// interprets, whose answers go back unchanged.
#include <cstring>

#include "ExtraCommands.h"
#include "LegacyAPI/LegacyAPI.h"
#include "quimbal/quimbal.h"

namespace {
constexpr int32_t kNoMemory = -108;
}

void XC_GetTips(PluginBlock* block) {
  PA_ReturnLong(block, static_cast<int8_t>(PA_GetTipsEnabled()));
}

void XC_SetTips(PluginBlock* block) {
  PA_SetTipsEnabled(static_cast<uint8_t>(PA_GetLongParameter(block, 1) & 0xFF));
}

void XC_ResFileRequest(PluginBlock* block) {
  LegacyCallBlock call;
  xcapi::ClearBlock(call);
  const int16_t reference = PA_GetDatabaseResFile();
  call.table = reference;
  int32_t result = 1;
  if (reference != -1) {
    call.param1 = PA_GetShortParameter(block, 1);
    call.param2 = PA_GetShortParameter(block, 2);
    call.param3 = PA_GetShortParameter(block, 3);
    call.param4 = PA_GetShortParameter(block, 4);
    xcapi::CallHost(eLS_ResFileRequest, call, xcapi::ErrorRule::HostError);
    result = call.error;
  }
  PA_ReturnLong(block, result);
}

void XC_TextRequest(PluginBlock* block) {
  int32_t status = kNoMemory;
  const int16_t option = PA_GetShortParameter(block, 3);
  // Counted and read through the same handle: a routine run while the host counts may store a
  // longer text in the parameter.
  const LegacyCountedText counted = PA_CountTextParameter(block, 1);
  const int32_t n = counted.count;
  char* text = n >= 0 ? qb_NewPtrClear(n + 1) : nullptr;
  if (text != nullptr && PA_ReadCountedTextParameter(block, 1, counted, text) < 0) {
    qb_DisposePtr(text);
    text = nullptr;
  }
  if (text != nullptr) {
    text[n] = 0;
    LegacyCallBlock call;
    xcapi::ClearBlock(call);
    call.param1 = tkpa::PointerParam(text);
    call.param2 = option;
    xcapi::CallHost(eLS_TextRequest, call, xcapi::ErrorRule::HostError);
    status = call.error;
    if (status == 0) {
      // A zero-terminated string from byte 10 of the block, bounded by the field.
      const char* answer = reinterpret_cast<const char*>(call.string8);
      // An answer that cannot be handed back is not reported as answered.
      const auto length = static_cast<int32_t>(strnlen(answer, sizeof call.string8));
      if (!PA_SetTextParameter(block, 2, answer, length)) status = kNoMemory;
    }
    qb_DisposePtr(text);
  }
  PA_ReturnLong(block, status);
}

void XC_PointerRequest(PluginBlock* block) {
  const int64_t value = PA_GetPointerParameter(block, 1);
  LegacyCallBlock call;
  xcapi::ClearBlock(call);
  call.param1 = value;
  xcapi::CallHost(eLS_PointerRequest, call, xcapi::ErrorRule::HostError);
  PA_ReturnShort(block, static_cast<int16_t>(call.param2));
}
