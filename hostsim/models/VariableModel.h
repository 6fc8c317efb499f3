// Host variables: -19/-125 (get a deep copy the caller owns), -20/-126 (the host takes the
// record's data and releases the previous value), -615 (the text of a text record as a new
// string), -410 (release what a record holds). The teardown report names every record a module
// got from the host (variables, function and call results) and neither released nor handed back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostSelectors.h"
#include "Model.h"
#include "PluginRecords.h"
#include "VariableStore.h"

namespace hostsim {

class VariableModel : public Model {
 public:
  void Attach(Host& host) override;
  std::vector<Leak> Leaks() const override;

  VariableStore& store() { return *store_; }
  // Records a record handed to a module, for the teardown report.
  void HandedOut(int module, std::u16string what, const PA_VarBlock& record);

 private:
  struct Copy {
    int module;
    std::u16string what;
    PA_VarBlock record;
  };
  Host* host_ = nullptr;
  std::unique_ptr<VariableStore> store_;
  std::vector<Copy> copies_;
};

}  // namespace hostsim
