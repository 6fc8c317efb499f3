// Host environment queries. Most are one call of -56 with the request "FAST", which answers a
// flags word (param1), the host version (param2) and the lock bit (handle field) at once. Cleared
// rule unless a function says otherwise.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

int32_t PA_GetTKVersion();
// Whether the host runs compiled code: bit 23 (which true) or bit 27 (which false).
bool PA_IsCompiled(uint8_t which);
bool PA_IsTKClient();
bool PA_IsTKServer();
bool PA_IsTKMono();  // neither client nor server
bool PA_IsWebProcess();
bool PA_GetMessagesStatus();
bool PA_IsDatabaseLocked();
// -56 without "FAST": the structure and data file names (256 units each).
void PA_GetStructureName(char16_t* output);
void PA_GetDataName(char16_t* output);
void PA_SetMessagesStatus(uint8_t shown);
void PA_SetThermometerRect(PA_AreaRect rect);  // host-error rule
// New host strings owned by the caller.
PA_Unistring PA_GetApplicationFullPath();
PA_Unistring PA_GetStructureFullPath();
PA_Unistring PA_GetTKPreferencesFilePath();  // untouched rule
#ifdef TK_CALENDAR_COPY
PA_Unistring PA_GetTKfolder();  // kind 1, flag 0
#else
PA_Unistring PA_GetTKfolder(int32_t kind, uint8_t flag);
#endif
int16_t PA_FindPackage(int16_t number);
void PA_PackageInfo(int16_t number, int16_t* a, int64_t* b, int64_t* c, int16_t* d,
                    char16_t* name);
void PA_QuitTK();
int32_t PA_GetPlatformInterface();
void PA_GetToolBarInfo(uint8_t* shown, int16_t* height);
void PA_ShowHideToolBar(uint8_t shown);
uint8_t PA_GetTipsEnabled();
void PA_SetTipsEnabled(uint8_t enabled);
int32_t PA_CheckFreeStack(int32_t size);  // host-error rule
void PA_GetCenturyInfo(int32_t* a, int32_t* b);
int64_t PA_GetTKHInstance();
