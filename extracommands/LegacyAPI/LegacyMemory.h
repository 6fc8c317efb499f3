// Host handles through the older interface (-434 with the sub-operation in param1).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

HostHandle PA_NewHandle(int32_t size);
void PA_DisposeHandle(HostHandle handle);
bool PA_SetHandleSize(HostHandle handle, int32_t size);
int32_t PA_GetHandleSize(HostHandle handle);
char* PA_LockHandle(HostHandle handle);
void PA_UnlockHandle(HostHandle handle);
// Copies count bytes (overlap allowed); nothing for a null address.
void PA_MoveBlock(const void* source, void* destination, int32_t count);
