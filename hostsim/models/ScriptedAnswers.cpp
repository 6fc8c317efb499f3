#include "ScriptedAnswers.h"

#include "Host.h"

namespace hostsim {

void ScriptedAnswers::Attach(Host& host) {
  for (int32_t selector : selectors_)
    host.handlers().Register(selector, [this](CallContext& call) { Respond(call); });
}

void ScriptedAnswers::Respond(CallContext& call) {
  auto queued = queued_.find(call.selector);
  if (queued != queued_.end() && !queued->second.empty()) {
    const Answer answer = std::move(queued->second.front());
    queued->second.pop_front();
    answer(call);
    return;
  }
  auto standing = standing_.find(call.selector);
  if (standing != standing_.end()) standing->second(call);
}

}  // namespace hostsim
