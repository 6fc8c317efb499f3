// Localised strings (-637): 'STR#' lists by number and item (from 1), and strings by name, each
// either the module's own ("PLUG" in param1) or the host's (0). The answer is a new string the
// caller owns; a missing one answers kHostUnknownRoutine and an empty record. A module's own lists
// come from its bundle's string-list file (read by Host::Load) or from SetModuleList; lists added
// with AddList(own = true) serve every module that has no list of that number of its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "HostSelectors.h"
#include "Model.h"

namespace hostsim {

class StringListModel : public Model {
 public:
  void Attach(Host& host) override;

  void AddList(int32_t list, std::vector<std::u16string> items, bool own = true);
  void AddNamed(const std::u16string& name, std::u16string text, bool own = true);
  // The own list of one module (replacing one of the same number).
  void SetModuleList(int moduleId, int32_t list, std::vector<std::u16string> items);

 private:
  std::map<std::pair<bool, int32_t>, std::vector<std::u16string>> lists_;
  std::map<std::pair<bool, std::u16string>, std::u16string> named_;
  std::map<std::pair<int, int32_t>, std::vector<std::u16string>> moduleLists_;
};

}  // namespace hostsim
