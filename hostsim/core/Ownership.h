// Who holds a host object (handle, string, picture): the host itself, or the module that made it
// through the API and has neither released it nor handed it over.
#pragma once

#include <string>
#include <vector>

namespace hostsim {

// Owner id of objects the host made for itself (parameters it passes, records it keeps).
constexpr int kHostOwner = 0;

// Something wrong a module did with a host object: double free, use after free, unknown
// reference, resize while locked...
struct Problem {
  int moduleId;
  std::string what;
};

// One object a module made and still holds at teardown.
struct Leak {
  int moduleId;
  std::string kind;         // "handle", "string", "picture"
  std::string description;  // size, text, format...
};

}  // namespace hostsim
