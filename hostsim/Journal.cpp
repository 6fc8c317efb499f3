#include "Journal.h"

#include <algorithm>
#include <stdexcept>

namespace hostsim {

void Journal::Add(JournalEntry entry) {
  if (capacity_ == 0 || slots_.size() < capacity_) {
    slots_.push_back(std::move(entry));
    return;
  }
  // Full: the newest entry takes the oldest one's slot.
  slots_[oldest_] = std::move(entry);
  oldest_ = (oldest_ + 1) % slots_.size();
}

void Journal::Clear() {
  slots_.clear();
  oldest_ = 0;
}

void Journal::SetCapacity(size_t n) {
  Unrotate();
  capacity_ = n;
  while (capacity_ != 0 && slots_.size() > capacity_) slots_.pop_front();
}

const JournalEntry& Journal::operator[](size_t i) const {
  if (i >= slots_.size()) throw std::out_of_range("journal entry " + std::to_string(i));
  return slots_[(oldest_ + i) % slots_.size()];
}

void Journal::Unrotate() {
  std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(oldest_), slots_.end());
  oldest_ = 0;
}

std::vector<JournalEntry> Journal::WithSelector(int32_t selector) const {
  std::vector<JournalEntry> found;
  for (const auto& entry : *this)
    if (entry.selector == selector) found.push_back(entry);
  return found;
}

size_t Journal::Count(int32_t selector) const {
  size_t count = 0;
  for (const auto& entry : *this) count += entry.selector == selector;
  return count;
}

std::vector<int32_t> Journal::Unhandled() const {
  std::vector<int32_t> selectors;
  for (const auto& entry : *this)
    if (!entry.handled && !entry.faulted) selectors.push_back(entry.selector);
  return selectors;
}

}  // namespace hostsim
