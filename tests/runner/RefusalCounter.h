// Counts the memory requests the simulated host refuses (answers with its memory error), so that
// a test that refuses the k-th request in turn knows when k has passed the last request.
#pragma once

#include "Host.h"
#include "HostErrors.h"
#include "TKPluginAPI.h"

inline void CountRefusedMemory(hostsim::Host& host, int* refused) {
  for (int32_t selector : {eHS_HandleMemory, eHS_CreateUnistring, eHS_SetUnistring}) {
    host.handlers().Override(selector, [refused](hostsim::CallContext& call) {
      (*call.host.handlers().Model(call.selector, call.block.param1))(call);
      if (call.block.error == hostsim::kHostMemoryError) ++*refused;
    });
  }
}
