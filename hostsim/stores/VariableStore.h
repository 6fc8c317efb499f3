// The host's process and interprocess variables: one PA_VarBlock per name whose objects (texts,
// pictures, blob and element handles) belong to the host. Names are compared exactly; an
// interprocess name is stored without its "<>" (or U+25CA) prefix.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PluginRecords.h"

namespace hostsim {

class Host;

enum class Scope { Process, Interprocess };

// Splits a name as the language writes it: "<>name" and U+25CA "name" are interprocess.
std::pair<Scope, std::u16string> SplitVariableName(const std::u16string& name);

class VariableStore {
 public:
  explicit VariableStore(Host& host) : host_(host) {}
  VariableStore(const VariableStore&) = delete;
  VariableStore& operator=(const VariableStore&) = delete;
  ~VariableStore();

  // The variable's record (still the host's), or null when it is not defined.
  const PA_VarBlock* Find(Scope scope, const std::u16string& name) const;
  PA_VarBlock* FindMutable(Scope scope, const std::u16string& name);

  // Makes the record the variable's value: the host takes over its objects and releases the
  // previous value's (those not also in the new value).
  void Assign(Scope scope, const std::u16string& name, const PA_VarBlock& value);
  // A declaration: a variable of another kind (or none) becomes the kind's empty value; one of the
  // same kind keeps its value.
  void Declare(Scope scope, const std::u16string& name, uint8_t kind);
  // An array declaration: a new array of count empty elements, or the existing array of that kind
  // resized to count. False when the storage cannot be made.
  bool DeclareArray(Scope scope, const std::u16string& name, uint8_t kind, int32_t count);
  // Removes every variable (releasing its value).
  void Clear();

  std::vector<std::u16string> Names(Scope scope) const;

 private:
  using Key = std::pair<Scope, std::u16string>;
  Host& host_;
  std::map<Key, PA_VarBlock> variables_;
};

}  // namespace hostsim
