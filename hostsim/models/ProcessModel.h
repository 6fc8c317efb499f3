// The host's current process (-91): the process that runs the forms and calls the modules.
#pragma once

#include <cstdint>

#include "Model.h"

namespace hostsim {

class ProcessModel : public Model {
 public:
  void Attach(Host& host) override;

  // What -91 answers in param1.
  int32_t currentProcess = 1;
};

}  // namespace hostsim
