// Scripted answers for selectors whose host state the simulator does not model (records,
// selections, structure, processes, printing, users): each call takes the next answer queued for
// its selector, else the selector's standing answer, else leaves the block as sent. Every call is
// journalled as handled, so a test sees which selectors were reached.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "HandlerRegistry.h"
#include "Model.h"

namespace hostsim {

using Answer = std::function<void(CallContext&)>;

class ScriptedAnswers : public Model {
 public:
  explicit ScriptedAnswers(std::vector<int32_t> selectors) : selectors_(std::move(selectors)) {}
  void Attach(Host& host) override;

  // The answer of the next call of the selector (queued answers are used in order).
  void Next(int32_t selector, Answer answer) { queued_[selector].push_back(std::move(answer)); }
  // The answer of every call of the selector that finds no queued answer.
  void Always(int32_t selector, Answer answer) { standing_[selector] = std::move(answer); }
  void Clear() {
    queued_.clear();
    standing_.clear();
  }

 protected:
  // Runs the scripted answer of one call.
  void Respond(CallContext& call);

 private:
  std::vector<int32_t> selectors_;
  std::map<int32_t, std::deque<Answer>> queued_;
  std::map<int32_t, Answer> standing_;
};

}  // namespace hostsim
