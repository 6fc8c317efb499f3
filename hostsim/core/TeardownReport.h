// What modules left behind: every handle, string, picture (and object of later models) a module
// made and neither released nor handed over, and every misuse the host saw.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ownership.h"

namespace hostsim {

struct TeardownReport {
  std::vector<Leak> leaks;
  std::vector<Problem> problems;
  std::map<int, std::string> moduleNames;

  bool Clean() const { return leaks.empty() && problems.empty(); }
  size_t CountLeaks(const std::string& kind) const;
  // One line per leak and problem, naming the module.
  std::string Text() const;
};

}  // namespace hostsim
