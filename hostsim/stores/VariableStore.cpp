#include "VariableStore.h"

#include "Host.h"
#include "Ownership.h"
#include "VarValues.h"

namespace hostsim {

std::pair<Scope, std::u16string> SplitVariableName(const std::u16string& name) {
  if (name.size() >= 2 && name[0] == u'<' && name[1] == u'>')
    return {Scope::Interprocess, name.substr(2)};
  if (!name.empty() && name[0] == u'\u25CA') return {Scope::Interprocess, name.substr(1)};
  return {Scope::Process, name};
}

VariableStore::~VariableStore() { Clear(); }

const PA_VarBlock* VariableStore::Find(Scope scope, const std::u16string& name) const {
  auto it = variables_.find({scope, name});
  return it != variables_.end() ? &it->second : nullptr;
}

PA_VarBlock* VariableStore::FindMutable(Scope scope, const std::u16string& name) {
  auto it = variables_.find({scope, name});
  return it != variables_.end() ? &it->second : nullptr;
}

void VariableStore::Assign(Scope scope, const std::u16string& name, const PA_VarBlock& value) {
  const OwnedObjects incoming = ObjectsOf(host_, value);
  HandOverValue(host_, value);
  auto it = variables_.find({scope, name});
  if (it != variables_.end()) {
    // Objects that the new value still holds (a record handed back unchanged) stay alive.
    ReleaseValue(host_, it->second, kHostOwner, &incoming);
    it->second = value;
  } else {
    variables_.emplace(Key{scope, name}, value);
  }
}

void VariableStore::Declare(Scope scope, const std::u16string& name, uint8_t kind) {
  const PA_VarBlock* existing = Find(scope, name);
  if (existing != nullptr && existing->kind == kind) return;
  Assign(scope, name, EmptyValue(host_, kind, 0, kHostOwner));
}

bool VariableStore::DeclareArray(Scope scope, const std::u16string& name, uint8_t kind,
                                 int32_t count) {
  if (count < 0 || !IsArrayKind(kind)) return false;
  PA_VarBlock* existing = FindMutable(scope, name);
  if (existing != nullptr && existing->kind == kind)
    return ResizeArrayValue(host_, *existing, count, kHostOwner);
  const PA_VarBlock value = EmptyValue(host_, kind, count, kHostOwner);
  if (value.value.array.elements == nullptr) return false;
  Assign(scope, name, value);
  return true;
}

void VariableStore::Clear() {
  for (auto& entry : variables_) ReleaseValue(host_, entry.second, kHostOwner);
  variables_.clear();
}

std::vector<std::u16string> VariableStore::Names(Scope scope) const {
  std::vector<std::u16string> names;
  for (const auto& entry : variables_)
    if (entry.first.first == scope) names.push_back(entry.first.second);
  return names;
}

}  // namespace hostsim
