// Requests that exist only in the older interface. What the host does with each lies outside
// this module; the layer fixes what goes into the block and where the answer comes back. Every
// request follows the host-error rule (a conversion or a release made afterwards keeps the
// request's error). Strings are 256-byte buffers in the switches' form.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Answer forms of -151, in param2.
enum PA_Request151Answer : int32_t { eRA_String = 0, eRA_Text = 1, eRA_Picture = 2 };
constexpr int32_t kHostRecord137Size = 36;
constexpr int32_t kNameEntrySize = 32;  // a host string of at most 31 characters

// -137: a host string in the string field (empty on an error).
void PA_GetHostText137(char* buffer);
// -137 with param1 = the address of a 36-byte record the host fills (zeros on an error).
void PA_GetHostRecord137(void* record);
// -115 with 'PATH' in param2, a 256-byte buffer in param3 and 255 in param4: the host writes a
// zero-terminated Mac string there (cut at 255 bytes), converted to the switches' form.
void PA_GetHostPath115(char* buffer);
int32_t PA_GetHostWord334();                    // -334: param1
void PA_SendHostRequest334(int32_t value);      // -334 with param1 = value
void* PA_SwapHostPointer69(void* pointer);      // -69: handle field in, the previous one back
HostHandle PA_GetHostHandle159();               // -159: handle field (the host's)
// -442: param1 and param2 = the addresses of two records the host fills with a string array
// (kind 21) and an integer array (kind 15); kind 5 when it does not. The caller releases them.
void PA_GetTwoArrays442(PA_VarBlock* strings, PA_VarBlock* integers);
// -593: param1 = the address of a record the host fills with a string array (kind 21).
void PA_GetTextArray593(PA_VarBlock* strings);
void PA_SendTableRequest146(int16_t table);     // -146: table field
void PA_SendHandleRequest116(HostHandle handle);  // -116: handle field
void PA_SendNameRequest152(const char* name);   // -152: the name in the string field
void PA_SendNameRequest142(const char* name);   // -142: likewise
uint8_t PA_GetHostByte149();                    // -149: the low byte of param1
void PA_SendDataRequest150(const void* data, int32_t size);  // -150: param3 data, param4 size
void PA_SendDataRequest106(int32_t value);      // -106: param1
void PA_SendHostRequest46(int32_t value);       // -46: param1
void PA_SendWindowRequest170(void* window);     // -170: handle field
void PA_SendWindowRequest171(void* window, int32_t value);  // -171: handle field, param1
// -151 with param1 = request and param2 = the answer form: a host string in the string field;
// a text or a picture in the handle at 414 (a copy, freed after it is read).
void PA_SendDataRequest151(int32_t request, char* buffer);
int32_t PA_SendDataRequest151Text(int32_t request, char* buffer);  // answers the byte count
int32_t PA_SendDataRequest151Picture(int32_t request, void* buffer, int32_t* info1,
                                     int16_t* info2);  // answers the bytes without the trailer
// -246: sets element `element` of a picture array of a running dialog (param1 the dialog,
// param2 the element, the array's name at byte 330, at most 81 characters) to a picture made
// from the handle, which gets the trailer appended and stays the caller's.
void PA_DialTKSetArrayPictureHandle(void* dialog, const char* name, HostHandle picture,
                                    int32_t info1, int16_t info2, int32_t element);

// Name lists: a handle of 32-byte host strings (-325; users -112; groups -145).
HostHandle PA_GetNameList325();  // the caller frees it
int32_t CountNames(HostHandle names);
// Name `index` (from 1) into the buffer; empty outside 1..CountNames.
void GetNameByIndex(HostHandle names, int32_t index, char* buffer);
int32_t PA_CountUsers();
void PA_GetUserName(int32_t index, char* buffer);
int32_t PA_CountGroups();
void PA_GetGroupName(int32_t index, char* buffer);
