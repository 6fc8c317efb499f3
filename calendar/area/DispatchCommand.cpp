// The numbered calendar routines. Until the command table joins, every routine that reaches the
// dispatcher is reported as one the plug-in does not know (code -1).
#include "area/PluginMain.h"
#include "area/ReportPluginError.h"

void DispatchCommand(int32_t routine, PluginBlock* /*block*/) { ReportPluginError(-1, routine); }
