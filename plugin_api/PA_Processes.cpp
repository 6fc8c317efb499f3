/*
 * Process control, event and client-server transfer requests, each sent to the host as one call on
 * a block of its own. Requests that need at most param1 and param2 go through Call; the others
 * fill their block by hand because they also carry a window, a text, a buffer or more numbers.
 * Answers come back in the same block, often in a field that held an argument. The two receive
 * functions share Received, which empties and frees the handle the host answered with.
 */
#include "PA_Processes.h"

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Text.h"

using namespace tkpa;

namespace {

// Hands back the whole block, so each caller picks the field its request answers in, such as
// param1, param2 or option1.
HostCallBlock Call(int32_t selector, ErrorRule rule, int64_t param1 = 0, int64_t param2 = 0) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = param1;
  block.param2 = param2;
  CallHost(selector, block, rule);
  return block;
}

// Keeps the low 32 bits of a 64-bit field: 0x100000005 gives 5.
int32_t Low32(int64_t value) { return static_cast<int32_t>(value); }

// The selector serves two questions, told apart by param2: -1 comes with a window, while 0 or 1
// comes with a null window and asks about the front one. The answer is in param1 for both.
int32_t WindowProcess(void* window, int64_t which) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = window;
  block.param2 = which;
  CallHost(eHS_WindowProcess, block, ErrorRule::Cleared);
  return Low32(block.param1);
}

// Copies the handle the host answered into the caller's buffer and frees it; the error word ends
// with the host's answer to the receive call, or, when the host answered none but the bytes
// could not be copied out, with that error (a count of 0 alone reads as an empty document).
int32_t Received(HostCallBlock& block, bool called, void* buffer, int32_t bufferSize) {
  const auto handle = static_cast<HostHandle>(block.handle);
  // With no handle there is nothing to copy or free, and the error word stays as the receive call
  // left it.
  if (!called || handle == nullptr) return 0;
  int16_t copyError = 0;
  const int32_t count = CopyFromHandle(handle, buffer, bufferSize, &copyError);
  PA_DisposeHandle(handle);
  // Written last, so that nothing the copy or the disposal leaves in the error word replaces this
  // answer. A host error of 0 with a copy error of -108 leaves -108; a host error that is not 0
  // wins over both.
  sErrorCode = block.error != 0 ? block.error : copyError;
  return count;
}

}  // namespace

void PA_KillProcess() { Call(eHS_KillProcess, ErrorRule::Cleared); }
void PA_FreezeProcess(int32_t process) { Call(eHS_FreezeProcess, ErrorRule::HostError, process); }
void PA_UnfreezeProcess(int32_t process) {
  Call(eHS_UnfreezeProcess, ErrorRule::HostError, process);
}
void PA_PutProcessToSleep(int32_t process, int32_t duration) {
  Call(eHS_PutProcessToSleep, ErrorRule::HostError, process, duration);
}

int32_t PA_GetWindowProcess(void* window) { return WindowProcess(window, -1); }
// Any non-zero flag is sent as 1, so a flag of 4 and a flag of 1 ask the same thing.
int32_t PA_GetFrontWindowProcess(uint8_t flag) {
  return WindowProcess(nullptr, flag != 0 ? 1 : 0);
}

int32_t PA_GetCurrentProcessNumber() {
  return Low32(Call(eHS_CurrentProcessNumber, ErrorRule::Cleared).param1);
}

void PA_SetWindowProcess(void* window, int32_t process) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = window;
  block.param1 = process;
  CallHost(eHS_SetWindowProcess, block, ErrorRule::Cleared);
}

void PA_Yield() { Call(eHS_Yield, ErrorRule::Cleared); }

void PA_GetProcessInfo(int32_t process, char16_t* name, int32_t* first, int32_t* second) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = process;
  block.byteValue = 0;
  const bool called = CallHost(eHS_ProcessInfo, block, ErrorRule::HostError);
  // On failure none of the outputs is written, so the caller's variables keep their earlier
  // values.
  if (!called || block.error != 0) return;
  // The limit comes from the size of text2, not from the caller's buffer, so name needs room for
  // the longest text that field can hold.
  if (name != nullptr) PA_CopyUnichars(block.text2, name, static_cast<int32_t>(sizeof block.text2));
  if (first != nullptr) *first = Low32(block.param2);
  if (second != nullptr) *second = Low32(block.param3);
}

// One request answers both counts, the total in param1 and the active count in param2. This
// function and the next each make their own call, so the two numbers may come from different
// moments.
int32_t PA_CountTotalProcess() {
  return Low32(Call(eHS_CountProcesses, ErrorRule::Cleared).param1);
}
int32_t PA_CountActiveProcess() {
  return Low32(Call(eHS_CountProcesses, ErrorRule::Cleared).param2);
}

void PA_BringProcessToFront(int32_t process) {
  Call(eHS_BringProcessToFront, ErrorRule::Cleared, process);
}
void PA_YieldAbsolute() { Call(eHS_YieldAbsolute, ErrorRule::Cleared); }
void PA_UpdateProcessVariable(int32_t process) {
  Call(eHS_UpdateProcessVariable, ErrorRule::HostError, process);
}

int32_t PA_NewProcess(void* procedure, int32_t stackSize, const char16_t* name) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = procedure;
  block.param3 = stackSize;
  PutText(block.text2, name);
  // param1 travels both ways: the binary format goes in, and the function's result is read from
  // the same field after the call.
  block.param1 = sBinaryFormat;
  CallHost(eHS_NewProcess, block, ErrorRule::HostError);
  return Low32(block.param1);
}

void PA_PostMacEvent(int32_t what, void* event) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = what;
  block.handle = event;
  CallHost(eHS_PostEvent, block, ErrorRule::Cleared);
}

bool PA_WaitNextEvent(void* event) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = 0xFFFF;  // every kind of event
  block.param2 = 3;
  block.handle = event;
  block.param3 = 0;
  CallHost(eHS_WaitNextEvent, block, ErrorRule::Cleared);
  // Only the low byte of param4 is the answer: 0x0100 reads as false, 0x0101 as true.
  return (block.param4 & 0xFF) != 0;
}

bool PA_IsProcessDying() { return Call(eHS_IsProcessDying, ErrorRule::Cleared).option1 != 0; }

// The one request here sent under the Untouched rule; with no result either, the caller learns
// nothing about whether it succeeded.
void PA_RunInMainProcess(void* procedure, void* data) {
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = procedure;
  block.pointer2 = data;
  CallHost(eHS_RunInMainProcess, block, ErrorRule::Untouched);
}

int32_t PA_ReceiveDocumentFromServer(const char16_t* name, void* buffer, int32_t bufferSize) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  const bool called = CallHost(eHS_ReceiveDocumentFromServer, block, ErrorRule::HostError);
  return Received(block, called, buffer, bufferSize);
}

// The numbers fill param2, param3 and param4 in order, unlike in the data functions below. The
// caller's pointer itself goes into the handle slot; no copy is made here.
void PA_SendDocumentToServer(const char16_t* name, void* data, int32_t a, int32_t b, int32_t c) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  block.handle = data;
  block.param2 = a;
  block.param3 = b;
  block.param4 = c;
  CallHost(eHS_SendDocumentToServer, block, ErrorRule::HostError);
}

int32_t PA_ReceiveDataFromServer(int32_t a, int32_t b, int32_t c, void* buffer,
                                 int32_t bufferSize) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = a;
  // The second number goes to param4 and the third to param3. PA_SendDataToServer uses the same
  // crossed order, so a change to one must be made to the other.
  block.param4 = b;
  block.param3 = c;
  const bool called = CallHost(eHS_ReceiveDataFromServer, block, ErrorRule::HostError);
  return Received(block, called, buffer, bufferSize);
}

void PA_SendDataToServer(int32_t a, int32_t b, int32_t c, void* buffer, int32_t size) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = a;
  block.param4 = b;
  block.param3 = c;
  block.handle = buffer;
  // The byte count takes param2, the one numeric field that a, b and c leave free.
  block.param2 = size;
  CallHost(eHS_SendDataToServer, block, ErrorRule::HostError);
}

bool PA_DocumentExistOnServer(const char16_t* name, int32_t a, int32_t b) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  block.param1 = 0;
  block.param3 = a;
  block.param4 = b;
  CallHost(eHS_DocumentExistsOnServer, block, ErrorRule::HostError);
  // The answer replaces the 0 put into param1, so a request that was never sent reads as false.
  // Only the low byte counts.
  return (block.param1 & 0xFF) != 0;
}

// Nothing here counts or pairs locks: each call goes straight to the host, and matching it with
// PA_UnlockDatabase is up to the caller.
void PA_LockDatabase() { Call(eHS_LockDatabase, ErrorRule::Cleared); }
void PA_UnlockDatabase() { Call(eHS_UnlockDatabase, ErrorRule::Cleared); }
