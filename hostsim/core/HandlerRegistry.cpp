#include "HandlerRegistry.h"

#include "Module.h"

namespace hostsim {

int CallContext::caller() const { return module.id(); }

void HandlerRegistry::Register(int32_t selector, Handler handler, Interface interface) {
  models_[{interface, selector}] = std::move(handler);
}

void HandlerRegistry::RegisterSubOperation(int32_t selector, int64_t subOperation,
                                           Handler handler, Interface interface) {
  subOperations_[{{interface, selector}, subOperation}] = std::move(handler);
}

void HandlerRegistry::Override(int32_t selector, Handler handler, Interface interface) {
  overrides_[{interface, selector}] = std::move(handler);
}

void HandlerRegistry::RemoveOverride(int32_t selector, Interface interface) {
  overrides_.erase({interface, selector});
}

const Handler* HandlerRegistry::Find(int32_t selector, Interface interface,
                                     int64_t param1) const {
  auto it = overrides_.find({interface, selector});
  if (it != overrides_.end()) return &it->second;
  return Model(selector, param1, interface);
}

const Handler* HandlerRegistry::Model(int32_t selector, int64_t param1,
                                      Interface interface) const {
  auto sub = subOperations_.find({{interface, selector}, param1});
  if (sub != subOperations_.end()) return &sub->second;
  auto it = models_.find({interface, selector});
  return it != models_.end() ? &it->second : nullptr;
}

}  // namespace hostsim
