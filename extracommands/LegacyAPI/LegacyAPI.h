// The older variant of the plug-in API layer that the extra-commands plug-in carries: 16-bit
// selectors, the 426-byte block, 8-bit host strings converted as the module switches say,
// texts, pictures and BLOBs in host handles, and the older variable kinds. One header per family.
#pragma once

#include "LegacyAreas.h"
#include "LegacyArrays.h"
#include "LegacyEnvironment.h"
#include "LegacyFields.h"
#include "LegacyHostCall.h"
#include "LegacyHostRequests.h"
#include "LegacyMemory.h"
#include "LegacyMethods.h"
#include "LegacyParameters.h"
#include "LegacyPictures.h"
#include "LegacyPointers.h"
#include "LegacyStrings.h"
#include "LegacyStructure.h"
#include "LegacyVariables.h"
