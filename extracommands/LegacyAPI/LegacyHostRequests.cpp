#include "LegacyHostRequests.h"

#include <cstring>

#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyPictures.h"
#include "LegacySlots.h"
#include "LegacyStrings.h"
#include "LegacyVariables.h"

namespace {

LegacyCallBlock Request(int16_t selector, int64_t param1 = 0) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = param1;
  xcapi::CallHost(selector, block, xcapi::ErrorRule::HostError);
  return block;
}

void Send(int16_t selector, LegacyCallBlock& block) {
  xcapi::CallHost(selector, block, xcapi::ErrorRule::HostError);
}

LegacyCallBlock Empty() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  return block;
}

// The answered host string into the buffer; empty on an error. The conversion keeps the
// request's error.
void StringOut(const LegacyCallBlock& block, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (block.error != 0) return;
  ToUserString(block.string8, buffer);
  sErrorCode = block.error;
}

void NameRequest(int16_t selector, const char* name) {
  LegacyCallBlock block = Empty();
  if (name != nullptr) FromUserString(name, block.string8);
  Send(selector, block);
}

PA_VarBlock Undefined() {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eLK_Undefined;
  return record;
}

LegacyCallBlock Request151(int32_t request, PA_Request151Answer form) {
  LegacyCallBlock block = Empty();
  block.param1 = request;
  block.param2 = form;
  Send(eLS_Request151, block);
  return block;
}

}  // namespace

void PA_GetHostText137(char* buffer) { StringOut(Request(eLS_Request137), buffer); }

void PA_GetHostRecord137(void* record) {
  unsigned char answer[kHostRecord137Size] = {};
  const LegacyCallBlock block = Request(eLS_Request137, tkpa::PointerParam(answer));
  if (block.error != 0) std::memset(answer, 0, sizeof answer);
  if (record != nullptr) std::memcpy(record, answer, sizeof answer);
}

void PA_GetHostPath115(char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  char path[256] = {};
  LegacyCallBlock block = Empty();
  block.param2 = FourCharCode("PATH");
  block.param3 = tkpa::PointerParam(path);
  block.param4 = 255;
  Send(eLS_PreferencesPath, block);
  if (block.error != 0) return;
  path[255] = 0;  // the host's string never runs past the buffer
  PA_ConvertStrings(path, kFormZeroTerminated, kSetMac, buffer, sStringKind, sCharSet);
  sErrorCode = block.error;
}

int32_t PA_GetHostWord334() { return static_cast<int32_t>(Request(eLS_Request334).param1); }
void PA_SendHostRequest334(int32_t value) { Request(eLS_Request334, value); }

void* PA_SwapHostPointer69(void* pointer) {
  LegacyCallBlock block = Empty();
  block.handle = pointer;
  Send(eLS_Request69, block);
  return block.handle;
}

HostHandle PA_GetHostHandle159() { return static_cast<HostHandle>(Request(eLS_Request159).handle); }

void PA_GetTwoArrays442(PA_VarBlock* strings, PA_VarBlock* integers) {
  PA_VarBlock first = Undefined(), second = Undefined();
  LegacyCallBlock block = Empty();
  block.param1 = tkpa::PointerParam(&first);
  block.param2 = tkpa::PointerParam(&second);
  Send(eLS_Arrays442, block);
  if (strings != nullptr) *strings = first;
  if (integers != nullptr) *integers = second;
}

void PA_GetTextArray593(PA_VarBlock* strings) {
  PA_VarBlock answer = Undefined();
  Request(eLS_StringArray593, tkpa::PointerParam(&answer));
  if (strings != nullptr) *strings = answer;
}

void PA_SendTableRequest146(int16_t table) {
  LegacyCallBlock block = Empty();
  block.table = table;
  Send(eLS_Request146, block);
}

void PA_SendHandleRequest116(HostHandle handle) {
  LegacyCallBlock block = Empty();
  block.handle = handle;
  Send(eLS_Request116, block);
}

void PA_SendNameRequest152(const char* name) { NameRequest(eLS_Request152, name); }
void PA_SendNameRequest142(const char* name) { NameRequest(eLS_Request142, name); }

uint8_t PA_GetHostByte149() { return static_cast<uint8_t>(Request(eLS_Request149).param1); }

void PA_SendDataRequest150(const void* data, int32_t size) {
  LegacyCallBlock block = Empty();
  block.param3 = tkpa::PointerParam(data);
  block.param4 = size;
  Send(eLS_Request150, block);
}

void PA_SendDataRequest106(int32_t value) { Request(eLS_Request106, value); }
void PA_SendHostRequest46(int32_t value) { Request(eLS_Request46, value); }

void PA_SendWindowRequest170(void* window) {
  LegacyCallBlock block = Empty();
  block.handle = window;
  Send(eLS_Request170, block);
}

void PA_SendWindowRequest171(void* window, int32_t value) {
  LegacyCallBlock block = Empty();
  block.handle = window;
  block.param1 = value;
  Send(eLS_Request171, block);
}

void PA_SendDataRequest151(int32_t request, char* buffer) {
  StringOut(Request151(request, eRA_String), buffer);
}

int32_t PA_SendDataRequest151Text(int32_t request, char* buffer) {
  return xcapi::ReadAnsweredText(Request151(request, eRA_Text), buffer);
}

int32_t PA_SendDataRequest151Picture(int32_t request, void* buffer, int32_t* info1,
                                     int16_t* info2) {
  return xcapi::ReadAnsweredPicture(Request151(request, eRA_Picture), buffer, info1, info2);
}

void PA_DialTKSetArrayPictureHandle(void* dialog, const char* name, HostHandle picture,
                                    int32_t info1, int16_t info2, int32_t element) {
  if (!AppendPictureInfo(picture, info1, info2)) return;
  LegacyCallBlock block = Empty();
  block.param1 = tkpa::PointerParam(dialog);
  block.param2 = element;
  if (name != nullptr)
    FromUserStringCut(name, xcapi::BlockBytes(block) + kLegacySecondStringAt, kLegacySecondStringMax);
  block.handle = picture;
  Send(eLS_DialSetArrayPicture, block);
}
