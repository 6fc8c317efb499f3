// Module globals of the API layer and the error word accessor.
#include "TKPluginAPI.h"

HostCallback gCallTK = nullptr;
int16_t sErrorCode = 0;
int16_t sVirtualStructureMode = 0;
// The executable format this layer is built for; the host uses it to pick callback conventions.
int32_t sBinaryFormat = FourCharCode("MACH");
uint8_t sManyToOne = 1;
uint8_t sOneToMany = 1;

int16_t PA_GetLastError() { return sErrorCode; }
