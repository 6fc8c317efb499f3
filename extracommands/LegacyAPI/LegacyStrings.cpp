#include "LegacyStrings.h"

#include <algorithm>
#include <cstring>

#include "LegacyHostCall.h"
#include "LegacyMemory.h"

int16_t sCharSet = kSetAnsi;
int16_t sStringKind = kFormZeroTerminated;
bool sZeroTerminatedText = false;

void PA_UseAnsiCharSet() { sCharSet = kSetAnsi; }
void PA_UseMacCharSet() { sCharSet = kSetMac; }
void PA_UsePascalStrings() { sStringKind = kFormLengthPrefixed; }
void PA_UseCStrings() { sStringKind = kFormZeroTerminated; }
int16_t PA_GetCharSet() { return sCharSet; }
int16_t PA_GetStringKind() { return sStringKind; }
void PA_SetZeroTerminatedText(uint8_t on) { sZeroTerminatedText = on != 0; }
uint8_t PA_GetZeroTerminatedText() { return sZeroTerminatedText ? 1 : 0; }

void PA_ConvertStrings(const char* source, int16_t sourceForm, int16_t sourceSet,
                       char* destination, int16_t destinationForm, int16_t destinationSet) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = sourceSet == kSetMac && destinationSet == kSetAnsi   ? eLT_MacToAnsi
                 : sourceSet == kSetAnsi && destinationSet == kSetMac ? eLT_AnsiToMac
                                                                      : eLT_Raw;
  const bool fromPascal = sourceForm == kFormLengthPrefixed;
  const bool toPascal = destinationForm == kFormLengthPrefixed;
  block.param2 = fromPascal ? (toPascal ? eLF_PascalToPascal : eLF_PascalToC)
                            : (toPascal ? eLF_CToPascal : eLF_CToC);
  block.param3 = tkpa::PointerParam(source);
  block.param4 = tkpa::PointerParam(destination);
  xcapi::CallHost(eLS_HandleTransfer, block, xcapi::ErrorRule::HostError);
}

void ToUserString(const unsigned char* hostString, char* buffer) {
  PA_ConvertStrings(reinterpret_cast<const char*>(hostString), kFormLengthPrefixed, kSetMac,
                    buffer, sStringKind, sCharSet);
}

void NoteUnconvertedString(const unsigned char* hostString, const char* buffer) {
  if (sErrorCode == 0 && hostString != nullptr && hostString[0] != 0 && buffer[0] == 0)
    sErrorCode = kLegacyMemoryFull;
}

void FromUserString(const char* string, unsigned char* hostString) {
  PA_ConvertStrings(string, sStringKind, sCharSet, reinterpret_cast<char*>(hostString),
                    kFormLengthPrefixed, kSetMac);
}

bool FromUserStringCut(const char* string, unsigned char* hostString, size_t max) {
  unsigned char host[256] = {};
  FromUserString(string, host);
  const size_t length = std::min<size_t>(host[0], max);
  hostString[0] = static_cast<unsigned char>(length);
  std::memcpy(hostString + 1, host + 1, length);
  if (sErrorCode != 0) return false;
  if (string != nullptr && string[0] != 0 && host[0] == 0) {
    sErrorCode = kLegacyMemoryFull;
    return false;
  }
  return true;
}

void FromUserObjectName(const char* string, char* objectName) {
  PA_ConvertStrings(string, sStringKind, sCharSet, objectName, kFormZeroTerminated, kSetMac);
}

namespace {

// ToUserText; *refused (when given) tells whether the host answered the transfer with an error.
int32_t TransferText(HostHandle text, char* buffer, bool* refused) {
  if (refused != nullptr) *refused = false;
  if (text == nullptr) {
    if (!sZeroTerminatedText) return 0;
    if (buffer != nullptr) buffer[0] = 0;
    return 1;
  }
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = sCharSet != kSetMac ? eLT_MacToAnsi : eLT_Raw;
  block.param2 = eLF_Handle;
  block.param3 = tkpa::PointerParam(buffer);
  block.param4 = 0;
  block.handle = text;
  xcapi::CallHost(eLS_HandleTransfer, block, xcapi::ErrorRule::Untouched);
  if (refused != nullptr) *refused = block.error != 0;
  int32_t count = static_cast<int32_t>(block.param4);
  if (count < 0) count = 0;
  if (sZeroTerminatedText) {
    if (buffer != nullptr) buffer[count] = 0;
    ++count;
  }
  return count;
}

}  // namespace

int32_t ToUserText(HostHandle text, char* buffer) { return TransferText(text, buffer, nullptr); }

int32_t CountHeldText(const std::function<HostHandle()>& held, HostHandle* counted) {
  constexpr int kTries = 4;
  for (int i = 0; i < kTries; ++i) {
    const HostHandle handle = held();
    bool refused = false;
    const int32_t count = TransferText(handle, nullptr, &refused);
    if (held() == handle) {
      // A count the host refused is no size for the text: the copy it would then make runs past
      // a buffer sized by it.
      *counted = refused ? nullptr : handle;
      return refused ? -1 : count;
    }
  }
  *counted = nullptr;
  return -1;
}

int32_t ReadCountedText(HostHandle text, int32_t count, char* buffer) {
  // A text counted empty is not asked for: a count the host left unanswered reads as empty, and
  // the copy of the whole text would then run past a buffer sized by it.
  if (count <= (sZeroTerminatedText ? 1 : 0)) return ToUserText(nullptr, buffer);
  return ToUserText(text, buffer);
}

HostHandle FromUserText(const char* buffer, int32_t* size) {
  if (buffer == nullptr || size == nullptr) return nullptr;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  if (sCharSet == kSetMac) {
    if (*size > 32000) *size = 32000;
    block.param1 = eLT_RawToHandle;
  } else {
    block.param1 = eLT_AnsiToMac;
  }
  block.param2 = eLF_Handle;
  block.param3 = tkpa::PointerParam(buffer);
  block.param4 = *size;
  block.handle = nullptr;
  xcapi::CallHost(eLS_HandleTransfer, block, xcapi::ErrorRule::Untouched);
  *size = static_cast<int32_t>(block.param4);
  return static_cast<HostHandle>(block.handle);
}

int32_t ToUserData(HostHandle handle, void* buffer) {
  if (handle == nullptr) return 0;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = eLT_Raw;
  block.param2 = eLF_Handle;
  block.param3 = tkpa::PointerParam(buffer);
  block.handle = handle;
  xcapi::CallHost(eLS_HandleTransfer, block, xcapi::ErrorRule::Untouched);
  return block.param4 > 0 ? static_cast<int32_t>(block.param4) : 0;
}

HostHandle FromUserData(const void* buffer, int32_t size) {
  if (buffer == nullptr) return nullptr;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = eLT_RawToHandle;
  block.param2 = eLF_Handle;
  block.param3 = tkpa::PointerParam(buffer);
  block.param4 = size;
  xcapi::CallHost(eLS_HandleTransfer, block, xcapi::ErrorRule::Untouched);
  return static_cast<HostHandle>(block.handle);
}
