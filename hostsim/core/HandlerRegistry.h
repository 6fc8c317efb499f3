// Who answers each selector: the models register their handlers; a test may override any selector
// and still reach the model's answer from its override.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "Journal.h"
#include "PluginRecords.h"

namespace hostsim {

class Host;
class Module;

// One host call as a handler sees it. For the older interface the block is a current block whose
// tail holds the older block; what the handler writes there goes back to the module.
struct CallContext {
  Host& host;
  Module& module;  // the caller
  Interface interface;
  int32_t selector;
  HostCallBlock& block;

  int caller() const;  // the calling module's id (owner of what the call creates)
};

using Handler = std::function<void(CallContext&)>;

class HandlerRegistry {
 public:
  // The model's answer for a selector (a later registration replaces an earlier one).
  void Register(int32_t selector, Handler handler, Interface interface = Interface::Current);
  // The model's answer for one sub-operation (param1) of a multiplexed selector; it takes
  // precedence over a model registered for the whole selector.
  void RegisterSubOperation(int32_t selector, int64_t subOperation, Handler handler,
                            Interface interface = Interface::Current);
  // A test's answer, taking precedence over the model's.
  void Override(int32_t selector, Handler handler, Interface interface = Interface::Current);
  void RemoveOverride(int32_t selector, Interface interface = Interface::Current);
  void ClearOverrides() { overrides_.clear(); }

  // The override, else the sub-operation's model, else the selector's model; null when nobody
  // answers.
  const Handler* Find(int32_t selector, Interface interface, int64_t param1) const;
  // The model alone, for overrides that delegate.
  const Handler* Model(int32_t selector, int64_t param1,
                       Interface interface = Interface::Current) const;

 private:
  using Key = std::pair<Interface, int32_t>;
  std::map<Key, Handler> models_;
  std::map<Key, Handler> overrides_;
  std::map<std::pair<Key, int64_t>, Handler> subOperations_;
};

}  // namespace hostsim
