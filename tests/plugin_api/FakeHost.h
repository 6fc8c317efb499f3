// A minimal stand-in for the host callback: records every block as sent and as answered, and
// answers through a handler the test sets. The layer is linked straight into the test program.
#pragma once

#include <functional>
#include <vector>

#include "TKPluginAPI.h"

struct RecordedCall {
  int32_t selector;
  HostCallBlock sent;
  HostCallBlock answered;
};

class FakeHost {
 public:
  using Handler = std::function<void(int32_t selector, HostCallBlock& block)>;

  FakeHost() {
    current_ = this;
    gCallTK = &FakeHost::Callback;
    sErrorCode = 0;
  }
  ~FakeHost() {
    gCallTK = nullptr;
    sErrorCode = 0;
    current_ = nullptr;
  }

  Handler handler = [](int32_t, HostCallBlock&) {};
  std::vector<RecordedCall> calls;

  const RecordedCall& last() const { return calls.back(); }

 private:
  static void Callback(int32_t selector, HostCallBlock* block) {
    RecordedCall call{selector, *block, {}};
    current_->handler(selector, *block);
    call.answered = *block;
    current_->calls.push_back(call);
  }
  static inline FakeHost* current_ = nullptr;
};

// Copies a value out of a packed record: gtest's comparisons bind references, which must not
// point at unaligned members.
template <typename T>
T Val(T value) {
  return value;
}
