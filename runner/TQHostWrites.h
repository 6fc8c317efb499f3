// Writes of the runner's process variables that the host may refuse.
#pragma once

#include <cstdint>

#include "TKPluginAPI.h"

// Hands the record to the host as the process variable name and answers whether the host took
// it. When the host answers an error it has kept nothing of the record: the record's data is
// released here (it would be lost otherwise) and the refusal is counted as a refusal of memory
// is, so that the run does not go ahead on a counter, an array or a parameter the host did not
// change (two locals would share one element or pool variable, a local would get the previous
// parameter's text).
[[nodiscard]] bool SetHostVariable(const char16_t* name, PA_VarBlock* record, uint8_t flag);
