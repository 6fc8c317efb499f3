// Host handles through the older interface (-434 with the sub-operation in param1).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// The host's "not enough memory" error, left by the checked functions when the host reported none.
constexpr int16_t kLegacyMemoryFull = -108;

HostHandle PA_NewHandle(int32_t size);
// PA_NewHandle, then a null handle unless the one made holds at least size bytes: a host may hand
// over a smaller handle than asked, and bytes written up to the size asked would run past it. A
// handle too small is freed, and the memory error (-108) stays when the host reported none.
[[nodiscard]] HostHandle PA_NewHandleChecked(int32_t size);
void PA_DisposeHandle(HostHandle handle);
bool PA_SetHandleSize(HostHandle handle, int32_t size);
// PA_SetHandleSize, then whether the handle now has that size: a host that leaves the request
// unanswered reports no error, and bytes written up to the new size would run past the handle.
// A size not reached leaves the memory error (-108) when the host reported none.
[[nodiscard]] bool PA_SetHandleSizeChecked(HostHandle handle, int32_t size);
int32_t PA_GetHandleSize(HostHandle handle);
char* PA_LockHandle(HostHandle handle);
void PA_UnlockHandle(HostHandle handle);
// Copies count bytes (overlap allowed); nothing for a null address.
void PA_MoveBlock(const void* source, void* destination, int32_t count);
