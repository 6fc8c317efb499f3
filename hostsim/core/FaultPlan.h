// Planned faults at the host boundary: the k-th call of a selector answers an error or nothing,
// or the k-th memory request fails. Counting starts when the fault is planned.
#pragma once

#include <cstdint>
#include <vector>

#include "HostErrors.h"

namespace hostsim {

class FaultPlan {
 public:
  enum class Kind { Error, NoAnswer };

  // The nth call of selector from now (1 = the next one; 0 = every call) answers error E: the
  // block comes back as sent except for its error field.
  void ErrorOn(int32_t selector, int nth, int16_t error);
  // The nth call of selector from now (0 = every call) comes back untouched.
  void NoAnswerOn(int32_t selector, int nth);
  // The nth memory request from now (new handle, growth, copy into a new handle, new or
  // replaced string; 0 = every one) fails with kHostMemoryError.
  void FailMemoryOn(int nth);
  void Clear();

  struct Decision {
    bool fault = false;
    Kind kind = Kind::Error;
    int16_t error = 0;
  };
  // Counts one call of selector and tells whether a planned fault answers it.
  Decision OnCall(int32_t selector);
  // Counts one memory request and tells whether it fails.
  bool OnMemoryRequest();

 private:
  struct Rule {
    int32_t selector;
    int nth;
    int seen;
    Kind kind;
    int16_t error;
  };
  std::vector<Rule> rules_;
  int memoryNth_ = -1;  // -1: no memory fault planned
  int memorySeen_ = 0;
};

}  // namespace hostsim
