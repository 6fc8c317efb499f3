#include "Journal.h"

namespace hostsim {

void Journal::Add(JournalEntry entry) {
  entries_.push_back(std::move(entry));
  if (capacity_ != 0 && entries_.size() > capacity_) entries_.pop_front();
}

void Journal::SetCapacity(size_t n) {
  capacity_ = n;
  while (capacity_ != 0 && entries_.size() > capacity_) entries_.pop_front();
}

std::vector<JournalEntry> Journal::WithSelector(int32_t selector) const {
  std::vector<JournalEntry> found;
  for (const auto& entry : entries_)
    if (entry.selector == selector) found.push_back(entry);
  return found;
}

size_t Journal::Count(int32_t selector) const {
  size_t count = 0;
  for (const auto& entry : entries_) count += entry.selector == selector;
  return count;
}

std::vector<int32_t> Journal::Unhandled() const {
  std::vector<int32_t> selectors;
  for (const auto& entry : entries_)
    if (!entry.handled && !entry.faulted) selectors.push_back(entry.selector);
  return selectors;
}

}  // namespace hostsim
