// The journal of every host call: who called, which selector, the block as sent and as answered.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "BlockView.h"

namespace hostsim {

enum class Interface { Current, Legacy };

struct JournalEntry {
  std::string module;         // name of the calling module
  int moduleId = 0;
  Interface interface = Interface::Current;
  int32_t selector = 0;
  BlockView sent;
  BlockView answered;
  bool handled = false;       // a model or override answered (false: unknown selector or fault)
  bool faulted = false;       // a planned fault answered instead of the model
  int depth = 0;              // entry-point calls on the stack: 1 for a call from a routine or
                              // area event, 2 from an event the host sent during that call...
};

class Journal {
 public:
  void Add(JournalEntry entry);
  void Clear() { entries_.clear(); }
  // Keeps only the newest n entries (0: all); long runs such as demos set a bound.
  void SetCapacity(size_t n);

  const std::deque<JournalEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const JournalEntry& last() const { return entries_.back(); }
  const JournalEntry& operator[](size_t i) const { return entries_.at(i); }

  // Entries of one selector, in call order.
  std::vector<JournalEntry> WithSelector(int32_t selector) const;
  size_t Count(int32_t selector) const;
  // Selectors that reached no model, for spotting calls a test did not expect.
  std::vector<int32_t> Unhandled() const;

 private:
  std::deque<JournalEntry> entries_;
  size_t capacity_ = 0;
};

}  // namespace hostsim
