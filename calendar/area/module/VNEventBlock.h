// What the area procedures of calendar areas and popups read from the host's event call: the
// event record, the area's rectangle and its name.
#pragma once

#include "Framework/UString.h"
#include "TKPluginAPI.h"
#include "core/RWRect.h"

// The event record of the call, or null when the host passed none.
PA_AreaEventBlock* EventRecordOf(PluginBlock* block);

// The area's rectangle in the host's coordinates.
RWRect AreaRectOf(PluginBlock* block);

// The area's name (a null record, or one with no text or a length of 0 or less, reads as empty).
XF::UString AreaNameOf(PluginBlock* block);
