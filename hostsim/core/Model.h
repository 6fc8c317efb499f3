// A model of one part of the host (variables, methods, forms...): it keeps its own state and
// registers the handlers of the selectors it answers. Add one with Host::AddModel.
#pragma once

#include <string>
#include <vector>

#include "Ownership.h"

namespace hostsim {

class Host;

class Model {
 public:
  virtual ~Model() = default;
  // Registers the model's handlers with host.handlers().
  virtual void Attach(Host& host) = 0;
  // What modules still hold of this model's objects at teardown, and what they did wrong.
  virtual std::vector<Leak> Leaks() const { return {}; }
  virtual std::vector<Problem> Problems() const { return {}; }
};

}  // namespace hostsim
