// The area call's parameter elements and the event-bound layer check, shared by the older
// layer's area and drag functions.
#pragma once

#include <initializer_list>

#include "PluginRecords.h"

namespace xcapi {

// Parameter element `index` (from 0) of an area call, or null.
void* AreaElement(PluginBlock* block, int index);
PA_AreaEventBlock* EventRecord(PluginBlock* block);
// The event record when the current event is one of the listed ones (sErrorCode 0), else null
// (sErrorCode 4005).
PA_AreaEventBlock* Bound(PluginBlock* block, std::initializer_list<int16_t> events);

}  // namespace xcapi
