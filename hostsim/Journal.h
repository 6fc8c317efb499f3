// The journal of every host call: who called, which selector, the block as sent and as answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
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

// Entries are kept in call order; index 0 is the oldest entry kept. Unbounded by default. A test
// that makes many calls (a demo, a benchmark, a fuzz target) sets a capacity: the journal then
// becomes a ring whose full slots are overwritten in place, so that journalling allocates nothing
// once the ring is full. A reference to an entry of a bounded journal shows a newer entry once the
// ring comes round to its slot.
class Journal {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JournalEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const JournalEntry*;
    using reference = const JournalEntry&;

    const_iterator(const Journal& journal, size_t index) : journal_(&journal), index_(index) {}
    reference operator*() const { return (*journal_)[index_]; }
    pointer operator->() const { return &(*journal_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }
    bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

   private:
    const Journal* journal_;
    size_t index_;
  };

  void Add(JournalEntry entry);
  void Clear();
  // Keeps only the newest n entries (0: all).
  void SetCapacity(size_t n);

  // The entries in call order, to iterate or index.
  const Journal& entries() const { return *this; }
  const_iterator begin() const { return const_iterator(*this, 0); }
  const_iterator end() const { return const_iterator(*this, size()); }
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  const JournalEntry& last() const { return (*this)[size() - 1]; }
  // The i-th entry kept, oldest first; throws std::out_of_range beyond the last.
  const JournalEntry& operator[](size_t i) const;

  // Entries of one selector, in call order.
  std::vector<JournalEntry> WithSelector(int32_t selector) const;
  size_t Count(int32_t selector) const;
  // Selectors that reached no model, for spotting calls a test did not expect.
  std::vector<int32_t> Unhandled() const;

 private:
  // Puts the slots back in call order (oldest first), ending the ring's rotation.
  void Unrotate();

  std::deque<JournalEntry> slots_;
  size_t oldest_ = 0;  // slot of the oldest entry: not 0 only once a bounded journal is full
  size_t capacity_ = 0;
};

}  // namespace hostsim
