// Host variables: the PA_VarBlock record and the functions over it.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Maps the older text kinds 0, 2 and 24 to 33 and the older text array kinds 18 and 21 to 34.
uint8_t UnifyVarKind(uint8_t kind);

// Bytes of the value part (from offset 2) that record copies carry for a kind; 0 for kinds
// without a value layout.
int32_t VarValueBytes(uint8_t kind);

// A record of kind 5 (undefined) with every other byte zero: the preset of every record a host
// call should fill, so that a call that fails reads as "no value".
PA_VarBlock UndefinedVarBlock();

// The host releases what the record holds (selector -410, cleared rule).
void PA_ClearVariable(PA_VarBlock* record);
