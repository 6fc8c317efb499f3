// Pasteboards: the data of a drag, under named kinds (UTF-16). All follow the cleared rule: a
// failure shows only in the answer (null, false, 0).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// The pasteboard of a drag context (-631); null when the host reports an error.
void* PA_GetDragAndDropPasteboard(int64_t dragReference);
bool PA_IsPasteboardDataAvailable(void* pasteboard, const char16_t* kind);  // -621
// A new handle holding the data, owned by the caller (-622).
HostHandle PA_GetPasteboardData(void* pasteboard, const char16_t* kind);
int32_t PA_GetPasteboardDataSize(void* pasteboard, const char16_t* kind);  // -623
// Puts a copy of the data under the kind (-624); true when the host reports no error.
bool PA_SetPasteboardData(void* pasteboard, const char16_t* kind, const void* data, int32_t size);
