#include "VariableModel.h"

#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "LanguageErrors.h"
#include "VarValues.h"

namespace hostsim {

namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

PA_VarBlock Undefined() {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eVK_Undefined;
  return record;
}

}  // namespace

void VariableModel::Attach(Host& host) {
  host_ = &host;
  store_ = std::make_unique<VariableStore>(host);

  auto get = [this](Scope scope) {
    return [this, scope](CallContext& call) {
      HostCallBlock& b = call.block;
      auto* target = static_cast<PA_VarBlock*>(b.handle);
      if (target == nullptr) {
        b.error = kHostBadReference;
        return;
      }
      const std::u16string name = BlockView(b).text1();
      const PA_VarBlock* value = store_->Find(scope, name);
      if (value == nullptr) {
        *target = Undefined();
        b.error = kHostUndefinedVariable;
        return;
      }
      const PA_VarBlock copy = DeepCopy(call.host, *value, call.caller());
      std::memcpy(target, &copy, sizeof copy);
      HandedOut(call.caller(), (scope == Scope::Interprocess ? u"<>" : u"") + name, copy);
    };
  };
  auto set = [this](Scope scope) {
    return [this, scope](CallContext& call) {
      HostCallBlock& b = call.block;
      const auto* source = static_cast<const PA_VarBlock*>(b.handle);
      const std::u16string name = BlockView(b).text1();
      if (source == nullptr || name.empty()) {
        b.error = kHostBadReference;
        return;
      }
      PA_VarBlock value;
      std::memcpy(&value, source, sizeof value);
      if (!ValueIsLive(call.host, value)) {
        call.host.AddProblem(
            call.caller(), "PA_SetVariable of " + Narrow(name) + " with a freed or unknown object");
        b.error = kHostBadReference;
        return;
      }
      store_->Assign(scope, name, value);
    };
  };
  host.handlers().Register(eHS_GetVariable, get(Scope::Process));
  host.handlers().Register(eHS_GetInterprocessVariable, get(Scope::Interprocess));
  host.handlers().Register(eHS_SetVariable, set(Scope::Process));
  host.handlers().Register(eHS_SetInterprocessVariable, set(Scope::Interprocess));

  host.handlers().Register(eHS_GetStringVariable, [](CallContext& call) {
    HostCallBlock& b = call.block;
    b.unistring = PA_Unistring{};
    const auto* source = static_cast<const PA_VarBlock*>(b.handle);
    if (source == nullptr) {
      b.error = kHostBadReference;
      return;
    }
    PA_VarBlock record;
    std::memcpy(&record, source, sizeof record);
    const uint8_t kind = record.kind;
    const bool text = kind == eVK_Text || kind == eVK_OlderText0 || kind == eVK_OlderText2 ||
                      kind == eVK_OlderText24;
    if (!text || !call.host.strings().IsLive(record.value.text.text)) {
      b.error = kHostBadReference;
      return;
    }
    b.unistring =
        call.host.strings().Create(call.host.strings().Text(record.value.text), call.caller());
  });

  host.handlers().Register(eHS_ClearVariable, [](CallContext& call) {
    const auto* source = static_cast<const PA_VarBlock*>(call.block.pointer1);
    if (source == nullptr) return;
    PA_VarBlock record;
    std::memcpy(&record, source, sizeof record);
    ReleaseValue(call.host, record, call.caller());
  });
}

void VariableModel::HandedOut(int module, std::u16string what, const PA_VarBlock& record) {
  const OwnedObjects objects = ObjectsOf(*host_, record);
  if (objects.handles.empty() && objects.strings.empty() && objects.pictures.empty())
    return;  // nothing to release
  copies_.push_back({module, std::move(what), record});
}

std::vector<Leak> VariableModel::Leaks() const {
  std::vector<Leak> leaks;
  for (const Copy& copy : copies_) {
    if (HoldsObjectsOf(*host_, copy.record, copy.module))
      leaks.push_back({copy.module, "variable",
                       Narrow(copy.what) + " (kind " + std::to_string(copy.record.kind) + ")"});
  }
  return leaks;
}

}  // namespace hostsim
