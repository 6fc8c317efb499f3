// The older variant of the plug-in API layer that the extra-commands plug-in carries: 16-bit
// selectors, the 426-byte block, 8-bit host strings converted as the module switches say.
#pragma once

#include "LegacyArrays.h"
#include "LegacyEnvironment.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyParameters.h"
#include "LegacyStrings.h"
#include "LegacyStructure.h"
