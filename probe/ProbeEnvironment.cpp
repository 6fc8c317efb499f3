// The probe's environment routine: what the host says about itself, as one module sees it.
#include "ProbeRoutines.h"
#include "TKPluginAPI.h"

void ProbeEnvironment(PluginBlock* block) {
  int32_t flags = 0;
  if (PA_IsCompiled(0)) flags |= kProbeCompiled;
  if (PA_IsTKClient()) flags |= kProbeClient;
  if (PA_IsTKServer()) flags |= kProbeServer;
  if (PA_IsTKMono()) flags |= kProbeMono;
  if (PA_IsDatabaseLocked()) flags |= kProbeLocked;
  PA_SetLongParameter(block, 1, flags);
  PA_Unistring folder = PA_GetTKfolder(1, 0);
  PA_SetUnistring(PA_GetStringParameter(block, 2), PA_GetUnistring(&folder));
  PA_DisposeUnistring(&folder);
  PA_ReturnLong(block, PA_GetTKVersion());
}
