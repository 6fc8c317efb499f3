#include "CICalendarPropertyMap.h"

#include <algorithm>
#include <new>

#include "CICalendarMemory.h"

namespace iCal {

namespace {

// Up to eight bytes of name, the first in the highest byte: numbers order as the bytes do, and
// a name shorter than eight bytes before every longer one that it begins.
uint64_t PrefixOf(const char* name, size_t length) {
  if (length >= 8) {
    uint64_t word;
    std::memcpy(&word, name, 8);
    return __builtin_bswap64(word);  // the bytes are read little-endian
  }
  uint64_t prefix = 0;
  for (size_t i = 0; i < length; ++i) prefix |= uint64_t(static_cast<unsigned char>(name[i])) << (56 - 8 * i);
  return prefix;
}

}  // namespace

CICalendarPropertyMap::Key CICalendarPropertyMap::KeyOf(const char* name) {
  if (name == nullptr) name = "";
  const size_t length = std::strlen(name);
  return {name, length, PrefixOf(name, length)};
}

CICalendarPropertyMap::Key CICalendarPropertyMap::KeyOf(const cdstring& name) {
  const size_t length = static_cast<size_t>(name.length());
  return {name.c_str(), length, PrefixOf(name.c_str(), length)};
}

int CICalendarPropertyMap::Compare(const Slot& slot, const Key& key) {
  if (slot.mPrefix != key.mPrefix) return slot.mPrefix < key.mPrefix ? -1 : 1;
  // The same first eight bytes: the rest decides, in the order of cdstring_less (strcmp over
  // unsigned bytes) for texts without a 0 byte among them.
  const cdstring& name = slot.mEntry->first;
  const size_t length = static_cast<size_t>(name.length());
  if (length <= 8 || key.mLength <= 8) return length < key.mLength ? -1 : (length > key.mLength ? 1 : 0);
  const int order = std::memcmp(name.c_str() + 8, key.mName + 8, std::min(length, key.mLength) - 8);
  if (order != 0) return order;
  return length < key.mLength ? -1 : (length > key.mLength ? 1 : 0);
}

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

CICalendarPropertyMap::CICalendarPropertyMap(const CICalendarPropertyMap& other) : mNamesHeld(other.mNamesHeld) {
  mEntries.reserve(other.mEntries.size());
  for (const Slot& slot : other.mEntries) {
    value_type* copy = NewEntry(slot.mEntry->first, slot.mEntry->second);
    mEntries.push_back({slot.mPrefix, copy});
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
    mNamesHeld = std::exchange(other.mNamesHeld, 0);
  }
  return *this;
}

void CICalendarPropertyMap::clear() {
  for (const Slot& slot : mEntries) DeleteEntry(slot.mEntry);
  mEntries.clear();
  mNamesHeld = 0;
}

size_t CICalendarPropertyMap::Bound(const Key& key, bool upper) const {
  size_t low = 0;
  size_t high = mEntries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = Compare(mEntries[middle], key);
    if (order < 0 || (upper && order == 0))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::pair<size_t, size_t> CICalendarPropertyMap::Range(const Key& key) const {
  if ((mNamesHeld & MaskBit(key.mPrefix)) == 0) return {mEntries.size(), mEntries.size()};
  const size_t first = Bound(key, false);
  size_t last = first;
  while (last < mEntries.size() && Compare(mEntries[last], key) == 0) ++last;
  return {first, last};
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::Insert(value_type* entry) {
  const Key key = KeyOf(entry->first);
  const size_t at = Bound(key, true);
  try {
    // Room for a component's usual properties at once, rather than growing one by one.
    if (mEntries.capacity() == 0) mEntries.reserve(8);
    mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(at), Slot{key.mPrefix, entry});
  } catch (...) {
    DeleteEntry(entry);
    throw;
  }
  mNamesHeld |= MaskBit(key.mPrefix);
  return iterator(mEntries.data() + at);
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::emplace(const cdstring& name, const CICalendarProperty& p) {
  return Insert(NewEntry(name, p));
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::emplace(cdstring&& name, CICalendarProperty&& p) {
  return Insert(NewEntry(std::move(name), std::move(p)));
}

CICalendarPropertyMap::const_iterator CICalendarPropertyMap::find(const char* name) const {
  const auto range = Range(KeyOf(name));
  return range.first != range.second ? const_iterator(mEntries.data() + range.first) : end();
}

std::pair<CICalendarPropertyMap::const_iterator, CICalendarPropertyMap::const_iterator>
CICalendarPropertyMap::equal_range(const char* name) const {
  const auto range = Range(KeyOf(name));
  return {const_iterator(mEntries.data() + range.first), const_iterator(mEntries.data() + range.second)};
}

std::pair<CICalendarPropertyMap::iterator, CICalendarPropertyMap::iterator> CICalendarPropertyMap::equal_range(
    const char* name) {
  const auto range = std::as_const(*this).equal_range(name);
  return {ToMutable(range.first), ToMutable(range.second)};
}

size_t CICalendarPropertyMap::count(const char* name) const {
  const auto range = Range(KeyOf(name));
  return range.second - range.first;
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::erase(const_iterator first, const_iterator last) {
  const auto from = mEntries.begin() + (first.Position() - mEntries.data());
  const auto to = mEntries.begin() + (last.Position() - mEntries.data());
  for (auto it = from; it != to; ++it) DeleteEntry(it->mEntry);
  return iterator(mEntries.data() + (mEntries.erase(from, to) - mEntries.begin()));
}

size_t CICalendarPropertyMap::erase(const char* name) {
  const auto range = equal_range(name);
  const size_t removed = static_cast<size_t>(range.second - range.first);
  erase(range.first, range.second);
  return removed;
}

}  // namespace iCal
