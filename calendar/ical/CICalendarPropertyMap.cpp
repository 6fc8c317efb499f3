#include "CICalendarPropertyMap.h"

#include <algorithm>
#include <new>

#include "CICalendarMemory.h"

namespace iCal {

namespace {

// The order of cdstring_less (strcmp over unsigned bytes) for texts without a 0 byte among them.
int CompareNames(const char* a, size_t an, const char* b, size_t bn) {
  const size_t n = std::min(an, bn);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  return an < bn ? -1 : (an > bn ? 1 : 0);
}

}  // namespace

template <typename Name, typename Property>
CICalendarPropertyMap::value_type* CICalendarPropertyMap::NewEntry(Name&& name, Property&& p) {
  void* block = CICalendarMemory::Allocate(sizeof(value_type));
  try {
    return new (block) value_type(std::forward<Name>(name), std::forward<Property>(p));
  } catch (...) {
    CICalendarMemory::Free(block);
    throw;
  }
}

void CICalendarPropertyMap::DeleteEntry(value_type* entry) noexcept {
  entry->~value_type();
  CICalendarMemory::Free(entry);
}

CICalendarPropertyMap::CICalendarPropertyMap(const CICalendarPropertyMap& other) {
  mEntries.reserve(other.mEntries.size());
  for (const value_type* entry : other.mEntries) {
    value_type* copy = NewEntry(entry->first, entry->second);
    mEntries.push_back(copy);
  }
}

CICalendarPropertyMap& CICalendarPropertyMap::operator=(const CICalendarPropertyMap& other) {
  if (this != &other) {
    CICalendarPropertyMap copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CICalendarPropertyMap& CICalendarPropertyMap::operator=(CICalendarPropertyMap&& other) noexcept {
  if (this != &other) {
    clear();
    mEntries.swap(other.mEntries);
  }
  return *this;
}

void CICalendarPropertyMap::clear() {
  for (value_type* entry : mEntries) DeleteEntry(entry);
  mEntries.clear();
}

size_t CICalendarPropertyMap::Bound(const char* name, size_t n, bool upper) const {
  size_t low = 0;
  size_t high = mEntries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const cdstring& key = mEntries[middle]->first;
    const int order = CompareNames(key.c_str(), static_cast<size_t>(key.length()), name, n);
    if (order < 0 || (upper && order == 0))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::Insert(value_type* entry) {
  const cdstring& name = entry->first;
  const size_t at = Bound(name.c_str(), static_cast<size_t>(name.length()), true);
  try {
    mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(at), entry);
  } catch (...) {
    DeleteEntry(entry);
    throw;
  }
  return iterator(mEntries.data() + at);
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::emplace(const cdstring& name, const CICalendarProperty& p) {
  return Insert(NewEntry(name, p));
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::emplace(cdstring&& name, CICalendarProperty&& p) {
  return Insert(NewEntry(std::move(name), std::move(p)));
}

CICalendarPropertyMap::const_iterator CICalendarPropertyMap::find(const char* name) const {
  const auto range = equal_range(name);
  return range.first != range.second ? range.first : end();
}

std::pair<CICalendarPropertyMap::const_iterator, CICalendarPropertyMap::const_iterator>
CICalendarPropertyMap::equal_range(const char* name) const {
  if (name == nullptr) name = "";
  const size_t n = std::strlen(name);
  const size_t first = Bound(name, n, false);
  size_t last = first;
  while (last < mEntries.size() && mEntries[last]->first.length() == n &&
         std::memcmp(mEntries[last]->first.c_str(), name, n) == 0)
    ++last;
  return {const_iterator(mEntries.data() + first), const_iterator(mEntries.data() + last)};
}

std::pair<CICalendarPropertyMap::iterator, CICalendarPropertyMap::iterator> CICalendarPropertyMap::equal_range(
    const char* name) {
  const auto range = std::as_const(*this).equal_range(name);
  return {ToMutable(range.first), ToMutable(range.second)};
}

size_t CICalendarPropertyMap::count(const char* name) const {
  const auto range = equal_range(name);
  return static_cast<size_t>(range.second - range.first);
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::erase(const_iterator first, const_iterator last) {
  const auto from = mEntries.begin() + (first.Position() - mEntries.data());
  const auto to = mEntries.begin() + (last.Position() - mEntries.data());
  for (auto it = from; it != to; ++it) DeleteEntry(*it);
  return iterator(mEntries.data() + (mEntries.erase(from, to) - mEntries.begin()));
}

size_t CICalendarPropertyMap::erase(const char* name) {
  const auto range = equal_range(name);
  const size_t removed = static_cast<size_t>(range.second - range.first);
  erase(range.first, range.second);
  return removed;
}

}  // namespace iCal
