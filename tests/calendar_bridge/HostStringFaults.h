// The ways a host can fail to make a string the bridge asks for: it refuses the call, leaves it
// unanswered, or runs out of memory. Each plan applies to the next string request only.
#pragma once

#include <functional>
#include <vector>

#include "Host.h"
#include "HostSelectors.h"

struct HostFault {
  const char* name;
  std::function<void(hostsim::Host&)> plan;
};

inline const std::vector<HostFault>& StringFaults() {
  static const std::vector<HostFault> faults = {
      {"string refused", [](hostsim::Host& h) { h.faults().ErrorOn(eHS_CreateUnistring, 1, -108); }},
      {"string unanswered", [](hostsim::Host& h) { h.faults().NoAnswerOn(eHS_CreateUnistring, 1); }},
      {"no memory", [](hostsim::Host& h) { h.faults().FailMemoryOn(1); }},
  };
  return faults;
}
