#include "TeardownReport.h"

namespace hostsim {

size_t TeardownReport::CountLeaks(const std::string& kind) const {
  size_t count = 0;
  for (const auto& leak : leaks) count += leak.kind == kind;
  return count;
}

std::string TeardownReport::Text() const {
  auto nameOf = [this](int id) {
    auto it = moduleNames.find(id);
    return it != moduleNames.end() ? it->second : "module " + std::to_string(id);
  };
  std::string text;
  for (const auto& leak : leaks)
    text += nameOf(leak.moduleId) + ": leaked " + leak.kind + " " + leak.description + "\n";
  for (const auto& problem : problems) text += nameOf(problem.moduleId) + ": " + problem.what + "\n";
  return text;
}

}  // namespace hostsim
