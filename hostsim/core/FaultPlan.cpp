#include "FaultPlan.h"

namespace hostsim {

void FaultPlan::ErrorOn(int32_t selector, int nth, int16_t error) {
  rules_.push_back({selector, nth, 0, Kind::Error, error});
}

void FaultPlan::NoAnswerOn(int32_t selector, int nth) {
  rules_.push_back({selector, nth, 0, Kind::NoAnswer, 0});
}

void FaultPlan::FailMemoryOn(int nth) {
  memoryNth_ = nth;
  memorySeen_ = 0;
}

void FaultPlan::Clear() {
  rules_.clear();
  memoryNth_ = -1;
  memorySeen_ = 0;
}

FaultPlan::Decision FaultPlan::OnCall(int32_t selector) {
  Decision decision;
  for (auto& rule : rules_) {
    if (rule.selector != selector) continue;
    ++rule.seen;
    if (!decision.fault && (rule.nth == 0 || rule.seen == rule.nth)) {
      decision = {true, rule.kind, rule.error};
    }
  }
  return decision;
}

bool FaultPlan::OnMemoryRequest() {
  if (memoryNth_ < 0) return false;
  ++memorySeen_;
  return memoryNth_ == 0 || memorySeen_ == memoryNth_;
}

}  // namespace hostsim
