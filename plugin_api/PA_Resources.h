// Resource files and the resources in them: typed (a four-character kind), numbered, optionally
// named blocks of data. The file reference travels in the block's table field. Host-error rule
// unless marked.
//
// Handles answered by the read and lock calls stay the host's: give them back with the release,
// unlock, write or detach calls, never with PA_DisposeHandle.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// param1 of PA_OpenResFile.
constexpr int32_t kResFileOpenCode = FourCharCode("PRez");

// Resource files.
int16_t PA_OpenResFile(PA_Unistring* path);
int16_t PA_CreateResFile(PA_Unistring* path);
void PA_CloseResFile(int16_t file);
int16_t PA_GetDatabaseResFile();   // cleared rule
void PA_UpdateResFile(int16_t file);  // cleared rule
void PA_UseResFile(int16_t file);

// Resources by kind and ID. An id of -1 lets the host choose; both answer the ID used. The
// handle made from the buffer (or the caller's handle) passes to the host.
int32_t PA_CreateResource(int16_t file, int32_t kind, int32_t id, const char16_t* name,
                          const void* buffer, int32_t size);
int32_t PA_CreateResourceFromHandle(int16_t file, int32_t kind, int32_t id, const char16_t* name,
                                    HostHandle handle);
void PA_RemoveResourceByID(int16_t file, int32_t kind, int32_t id);
void PA_RemoveResourceByName(int16_t file, int32_t kind, const char16_t* name);
// Copies at most bufferSize bytes of the resource into buffer and answers how many it wrote (the
// resource's size for a null buffer; 0 when the host answers no data).
#ifdef TK_CALENDAR_COPY
// The calendar plug-in's reader: the picture resource of that ID in the database's resource file
// (gDatabaseResFile, which the plug-in sets at initialisation from PA_GetDatabaseResFile). The
// handle stays the host's.
constexpr int32_t kPictureResourceKind = FourCharCode("PICT");
extern int16_t gDatabaseResFile;
HostHandle PA_GetResource(int32_t id);
#else
int32_t PA_GetResource(int16_t file, int32_t kind, int32_t id, void* buffer, int32_t bufferSize);
#endif
HostHandle PA_GetResourceHandle(int16_t file, int32_t kind, int32_t id);
bool PA_LockResource(int16_t file, int32_t kind, int32_t id);
// Replaces the resource's data with size bytes of buffer and writes it (-312, then -316).
void PA_SetResource(int16_t file, int32_t kind, int32_t id, const void* buffer, int32_t size);
int32_t PA_GetIndexedResource(int16_t file, int32_t kind, int32_t index, void* buffer,
                              int32_t bufferSize);
void PA_ReleaseResource(int16_t file, int32_t kind, int32_t id);
int32_t PA_CountResources(int16_t file, int32_t kind);
// The name into the buffer (256 units); left as it was when the host reports an error.
void PA_GetResourceName(int16_t file, int32_t kind, int32_t id, char16_t* name);
int32_t PA_GetResourceSize(int16_t file, int32_t kind, int32_t id);
void PA_SetResourceName(int16_t file, int32_t kind, int32_t id, const char16_t* name);
int32_t PA_CountResourceKinds(int16_t file);
int32_t PA_GetIndexedResourceKind(int16_t file, int32_t index);
int32_t PA_GetUniqueResID(int16_t file, int32_t kind);
int32_t PA_GetResourceTimeStamp(int16_t file, int32_t kind, int32_t id);
void PA_UnlockResource(int16_t file, int32_t kind, int32_t id);

// Lists: answer how many IDs (kinds) the host has, and copy at most capacity of them into the
// array when it is non-null. Call once with a null array to learn the count.
int32_t PA_GetResourceIDList(int16_t file, int32_t kind, int32_t* ids, int32_t capacity);
int32_t PA_GetResourceKindList(int16_t file, int32_t* kinds, int32_t capacity);

// Resources by handle.
void PA_ReleaseResourceHandle(int16_t file, HostHandle handle);
void PA_DetachResource(int16_t file, HostHandle handle);
void PA_WriteResourceHandle(int16_t file, HostHandle handle);
void PA_LockResourceHandle(int16_t file, HostHandle handle);
void PA_UnlockResourceHandle(int16_t file, HostHandle handle);
