// The places the older interface keeps texts and handles in (a parameter, a result, a variable
// record, an array element) and the one way each is replaced: the new value is made first and
// the old one is freed only after, so a failure never loses what was there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PluginRecords.h"

// A text: int16 length, then the host handle of the characters (10 bytes, packed to 2).
#pragma pack(push, 2)
struct PA_LegacyText {
  int16_t length;
  HostHandle handle;
};
#pragma pack(pop)
static_assert(sizeof(PA_LegacyText) == 10);
static_assert(offsetof(PA_LegacyText, handle) == 2);

namespace xcapi {

// A new host text made from the plug-in text (FromUserText) replaces the record's; the old
// handle is freed. False, and the record unchanged, when the host made none.
bool ReplaceText(void* record, const char* text, int32_t length);
// Stores the handle in the 8-byte slot and frees the one that was there, unless it is the same.
void ReplaceHandle(void* slot, HostHandle handle);

// A text, BLOB or picture a request answered in the handle at 414 is a copy: read into the buffer
// (null: the count alone), then freed; the request's error stays in sErrorCode. 0 (and a zero
// trailer) when the request failed or answered no handle.
int32_t ReadAnsweredText(const LegacyCallBlock& block, char* buffer);
int32_t ReadAnsweredData(const LegacyCallBlock& block, void* buffer);
int32_t ReadAnsweredPicture(const LegacyCallBlock& block, void* buffer, int32_t* info1, int16_t* info2);

}  // namespace xcapi
