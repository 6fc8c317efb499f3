#include "ProcessModel.h"

#include "Host.h"
#include "HostSelectors.h"

namespace hostsim {

void ProcessModel::Attach(Host& host) {
  host.handlers().Register(eHS_CurrentProcessNumber,
                           [this](CallContext& call) { call.block.param1 = currentProcess; });
}

}  // namespace hostsim
