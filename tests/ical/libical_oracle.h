// Expansion of a rule by libical, for comparison.
#pragma once

#include <string>
#include <vector>

namespace icaltest {

// The instances (DATE-TIME texts) of rule from the floating start that lie before end.
std::vector<std::string> LibicalExpand(const std::string& rule, const std::string& start, const std::string& end);

}  // namespace icaltest
