// Relocatable host memory (selector -434) and the transfers between a handle and a plug-in
// buffer (selector -424).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Host-error rule.
HostHandle PA_NewHandle(int32_t size);
void PA_DisposeHandle(HostHandle handle);  // null: no host call, sErrorCode 0
// True when the host reports no error and the handle now holds exactly size bytes (it is asked):
// a request left unanswered reports no error either, and answers false with kMemoryError.
bool PA_SetHandleSize(HostHandle handle, int32_t size);
int32_t PA_GetHandleSize(HostHandle handle);
char* PA_LockHandle(HostHandle handle);
int16_t PA_UnlockHandle(HostHandle handle);  // the call's error word
uint8_t PA_GetHandleState(HostHandle handle);
void PA_SetHandleState(HostHandle handle, uint8_t state);

// Untouched rule.
//
// Copies the handle's bytes into buffer, never more than bufferSize bytes, and answers how many
// were written. With a null buffer it answers the handle's byte count. A null handle answers 0
// without a host call. From a handle larger than the buffer, the bytes that fit are copied
// from the locked handle. The error word is left as it was.
int32_t ToUserData(HostHandle handle, void* buffer, int32_t bufferSize);
// A new handle holding a copy of count bytes; null without a host call for a null buffer.
HostHandle FromUserData(const void* buffer, int32_t count);

namespace tkpa {

// The error word of a memory request that answered no memory and no error.
constexpr int16_t kMemoryError = -108;

// ToUserData that also says why no bytes came: error receives the host's answer to the transfer,
// or the lock's error (kMemoryError for a lock that answered no data and no error), 0 when the
// bytes were copied. The error word is left as it was.
int32_t CopyFromHandle(HostHandle handle, void* buffer, int32_t bufferSize, int16_t* error);

// PA_NewHandle for memory the layer fills itself: null unless the new handle holds at least size
// bytes (it is asked), since a smaller one the host answers would be written past its end. A
// handle refused is freed; the host's error stays, or kMemoryError when it reported none.
HostHandle NewHandleHolding(int32_t size);

// FromUserData that also says why no handle came back: error receives the host's answer to the
// copy (kMemoryError when it answered neither a handle nor an error, eLE_NotInitialised before
// initialisation), 0 when a handle came back or the buffer is null.
HostHandle CopyToNewHandle(const void* buffer, int32_t count, int16_t* error);

}  // namespace tkpa
