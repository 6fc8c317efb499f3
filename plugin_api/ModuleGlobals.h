// Per-module state of the API layer. Each plug-in links its own copy of the layer with hidden
// visibility, so two modules loaded together never share these.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

extern HostCallback gCallTK;          // the host callback; null until the first initialisation
extern int16_t sErrorCode;            // the module's error word, 0 at load
extern int16_t sVirtualStructureMode; // param4 of the table and field calls
extern int32_t sBinaryFormat;         // four-character code of the module's executable format
extern uint8_t sManyToOne;            // automatic-relation settings of the record functions
extern uint8_t sOneToMany;

// The module's error word.
int16_t PA_GetLastError();
