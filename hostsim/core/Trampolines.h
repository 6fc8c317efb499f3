// One callback function per loaded module: the host callback carries no context, so each module
// gets its own function, and the call reaches the host knowing which module made it.
#pragma once

#include "Journal.h"
#include "PluginRecords.h"

namespace hostsim {

class Host;
class Module;

constexpr int kTrampolineSlots = 32;

// Takes a free slot for the module; -1 when all are in use.
int AcquireTrampoline(Host& host, Module& module);
void ReleaseTrampoline(int slot);
// The callback for a slot, typed for the module's interface.
void* TrampolineFor(int slot, Interface interface);

}  // namespace hostsim
