#include "CICalendarPropertyMap.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "CICalendarMemory.h"
#include "CICalendarPropertyNames.h"

namespace iCal {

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

template <typename... Args>
CICalendarPropertyMap::value_type* CICalendarPropertyMap::NewEntry(Args&&... args) {
  void* block = CICalendarMemory::Allocate(sizeof(value_type));
  try {
    return new (block) value_type(std::forward<Args>(args)...);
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

namespace {

// Every line that the size bytes from p touch.
void PrefetchBytes(const void* p, size_t size) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(63);
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + size;
  for (uintptr_t line = first; line < end; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line));
}

void PrefetchText(const cdstring& text) {
  const uint64_t length = text.length();
  if (length > cdstring::kInlineLength) PrefetchBytes(text.c_str(), static_cast<size_t>(length));
}

// What a value keeps apart from itself (level 3, see Prefetch): the text of a plain text or
// dummy value, the array of a list.
void PrefetchValueData(const CICalendarValue* value) {
  const int32_t valueClass = value->GetValueClass();
  if (ValueClassIs<CICalendarPlainTextValue>(valueClass)) {
    PrefetchText(static_cast<const CICalendarPlainTextValue*>(value)->GetValue());
  } else if (valueClass == CICalendarValue::eClass_Dummy) {
    PrefetchText(static_cast<const CICalendarDummyValue*>(value)->GetValue());
  } else if (valueClass == CICalendarValue::eClass_Multi) {
    const auto& values = static_cast<const CICalendarMultiValue*>(value)->GetValues();
    PrefetchBytes(values.data(), values.size() * sizeof(values[0]));
  }
}

}  // namespace

void CICalendarPropertyMap::Prefetch(int level) const {
  if (level == 0) {
    PrefetchBytes(mEntries.data(), mEntries.size() * sizeof(Slot));
    return;
  }
  for (const Slot& slot : mEntries) {
    if (level == 1) {
      PrefetchBytes(slot.mEntry, sizeof(value_type));
    } else if (const CICalendarValue* value = slot.mEntry->second.GetValue()) {
      if (level == 2)
        PrefetchBytes(value, 64);
      else if (level == 3)
        PrefetchValueData(value);
    }
  }
}

void CICalendarPropertyMap::clear() {
  for (const Slot& slot : mEntries) DeleteEntry(slot.mEntry);
  mEntries.clear();
  mNamesHeld = 0;
}

std::pair<size_t, size_t> CICalendarPropertyMap::PrefixRun(uint64_t prefix) const {
  const size_t size = mEntries.size();
  const size_t first = LowerBound(prefix);
  size_t last = first;
  while (last < size && mEntries[last].mPrefix == prefix) ++last;
  return {first, last};
}

size_t CICalendarPropertyMap::FirstOfLong(const Key& key) const {
  // As Range, stopping at the first slot of the key.
  const size_t size = mEntries.size();
  for (size_t at = LowerBound(key.mPrefix); at < size && mEntries[at].mPrefix == key.mPrefix; ++at) {
    const int order = Compare(mEntries[at], key);
    if (order == 0) return at;
    if (order > 0) break;
  }
  return size;
}

std::pair<size_t, size_t> CICalendarPropertyMap::Range(const Key& key) const {
  if ((mNamesHeld & MaskBit(key.mPrefix)) == 0) return {mEntries.size(), mEntries.size()};
  auto [first, last] = PrefixRun(key.mPrefix);
  // A name shorter than eight bytes is all in its prefix: those slots hold that name. A longer
  // one is told apart by the rest of its bytes among them.
  if (key.mLength < 8) return {first, last};
  while (first < last && Compare(mEntries[first], key) < 0) ++first;
  size_t end = first;
  while (end < last && Compare(mEntries[end], key) == 0) ++end;
  return {first, end};
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::Insert(value_type* entry) {
  return Insert(entry, KeyOf(entry->first));
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::Insert(value_type* entry, const Key& key) {
  try {
    // Room for a component's usual properties at once, rather than growing one by one.
    if (mEntries.capacity() == 0) mEntries.reserve(8);
    mEntries.emplace_back();
  } catch (...) {
    DeleteEntry(entry);
    throw;
  }
  // The new slot goes after every slot whose name is not after its own (see Range): the slots
  // after it are few, and move up one as they are passed, from the last. A name shorter than
  // eight bytes is all in its prefix, so it goes after the run of its prefix.
  Slot* slots = mEntries.data();
  size_t at = mEntries.size() - 1;
  while (at > 0) {
    const Slot& before = slots[at - 1];
    const bool after = before.mPrefix > key.mPrefix ||
                       (before.mPrefix == key.mPrefix && key.mLength >= 8 && Compare(before, key) > 0);
    if (!after) break;
    slots[at] = before;
    --at;
  }
  slots[at].mPrefix = key.mPrefix;
  slots[at].mEntry = entry;
  mNamesHeld |= MaskBit(key.mPrefix);
  return iterator(slots + at);
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::emplace(const cdstring& name, const CICalendarProperty& p) {
  return Insert(NewEntry(name, p));
}

CICalendarPropertyMap::iterator CICalendarPropertyMap::emplace(cdstring&& name, CICalendarProperty&& p) {
  return Insert(NewEntry(std::move(name), std::move(p)));
}

bool CICalendarPropertyMap::EmplaceParsed(char* line, size_t length) {
  CICalendarProperty::LineName name;
  char* rest = CICalendarProperty::ReadLineName(line, line + length, name);
  if (rest == nullptr) return false;
  // The name's prefix, taken before the rest of the line is read (which may change the line).
  const uint64_t prefix = PrefixOf(name.mText, name.mLength);
  // A known name's interned text is copied straight into the entry.
  value_type* entry =
      name.mKnown != nullptr
          ? NewEntry(std::piecewise_construct, std::forward_as_tuple(name.mKnown->mName), std::forward_as_tuple())
          : NewEntry(std::piecewise_construct, std::forward_as_tuple(name.Text()), std::forward_as_tuple());
  bool read = false;
  try {
    read = entry->second.ParseAfterName(entry->first, name.mKnown, rest, line + length);
  } catch (...) {
    DeleteEntry(entry);
    throw;
  }
  if (!read) {
    DeleteEntry(entry);
    return false;
  }
  Insert(entry, Key{entry->first.c_str(), name.mLength, prefix});
  return true;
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
