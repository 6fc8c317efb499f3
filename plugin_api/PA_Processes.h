// The host's cooperative processes and events, client and server exchange, and the database lock.
// Process numbers and the other int32 arguments are passed through as the host defines them.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Processes and events. Cleared rule unless marked.
void PA_KillProcess();
void PA_FreezeProcess(int32_t process);                         // host error
void PA_UnfreezeProcess(int32_t process);                       // host error
void PA_PutProcessToSleep(int32_t process, int32_t duration);   // host error
int32_t PA_GetWindowProcess(void* window);
int32_t PA_GetFrontWindowProcess(uint8_t flag);
int32_t PA_GetCurrentProcessNumber();
void PA_SetWindowProcess(void* window, int32_t process);
void PA_Yield();
// Host error. Without an error: the name (up to 255 units; the buffer holds 256) and the two
// numbers, each when its pointer is non-null; with an error nothing is written.
void PA_GetProcessInfo(int32_t process, char16_t* name, int32_t* first, int32_t* second);
int32_t PA_CountTotalProcess();
int32_t PA_CountActiveProcess();
void PA_BringProcessToFront(int32_t process);
void PA_YieldAbsolute();
void PA_UpdateProcessVariable(int32_t process);                 // host error
// Host error; answers the new process number.
int32_t PA_NewProcess(void* procedure, int32_t stackSize, const char16_t* name);
void PA_PostMacEvent(int32_t what, void* event);
bool PA_WaitNextEvent(void* event);
bool PA_IsProcessDying();
void PA_RunInMainProcess(void* procedure, void* data);          // untouched

// Client and server (host error). The receive calls copy at most bufferSize bytes of the
// answered data into buffer (the data's size for a null buffer), free the host's handle, and
// answer the count; 0 and nothing written when the host answers no data.
int32_t PA_ReceiveDocumentFromServer(const char16_t* name, void* buffer, int32_t bufferSize);
void PA_SendDocumentToServer(const char16_t* name, void* data, int32_t a, int32_t b, int32_t c);
int32_t PA_ReceiveDataFromServer(int32_t a, int32_t b, int32_t c, void* buffer,
                                 int32_t bufferSize);
void PA_SendDataToServer(int32_t a, int32_t b, int32_t c, void* buffer, int32_t size);
bool PA_DocumentExistOnServer(const char16_t* name, int32_t a, int32_t b);

// The whole database (cleared rule).
void PA_LockDatabase();
void PA_UnlockDatabase();
