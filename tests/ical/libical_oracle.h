// Expansion of a rule by libical, for comparison.
#pragma once

#include <string>
#include <vector>

namespace icaltest {

// The instances (DATE-TIME texts) of rule from the floating start that lie before end.
std::vector<std::string> LibicalExpand(const std::string& rule, const std::string& start, const std::string& end);

struct ZonedInstances {
  std::vector<std::string> wall;  // wall-clock times in the zone
  std::vector<std::string> utc;   // the same instants in UTC
};

// The instances of rule from start in libical's own zone of the name, before end (both
// wall-clock times there), leaving out the instance exdate (none when empty).
ZonedInstances LibicalExpandInZone(const std::string& rule, const std::string& start, const std::string& end,
                                   const std::string& zone, const std::string& exdate);

}  // namespace icaltest
