// iCal::CICalendarPropertyMap: the properties of a component by name, in byte order of the
// names, several of one name in the order they were added: the part of a std::multimap that the
// engine uses, kept as a sorted array of pointers to (name, property) entries. A component holds
// about ten properties, which a halving search over one array finds faster than a tree, and
// adding one moves a few pointers rather than rebalancing nodes. Beside each pointer lie the
// first eight bytes of its name as a number that orders as the bytes do, so the search compares
// numbers; and a mask of the names held answers most questions for an absent name at once.
// Entries never move: a pointer or reference to one stays valid until the entry itself is
// erased, as with the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "CICalendarMemory.h"
#include "CICalendarProperty.h"
#include "cdstring.h"

namespace iCal {

class CICalendarPropertyMap {
 public:
  using key_type = cdstring;
  using mapped_type = CICalendarProperty;
  using value_type = std::pair<const cdstring, CICalendarProperty>;
  using size_type = size_t;

  // One entry of the array: the first eight bytes of the name, big-endian (0 past its end).
  struct Slot {
    uint64_t mPrefix;
    value_type* mEntry;
  };

  template <typename Entry>
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = CICalendarPropertyMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry*;
    using reference = Entry&;

    Iterator() = default;
    explicit Iterator(const Slot* at) : mAt(at) {}
    // An iterator converts to a const_iterator (not the other way).
    template <typename Other, typename = std::enable_if_t<std::is_const_v<Entry> || !std::is_const_v<Other>>>
    Iterator(const Iterator<Other>& other) : mAt(other.Position()) {}  // NOLINT: as the standard's

    reference operator*() const { return *mAt->mEntry; }
    pointer operator->() const { return mAt->mEntry; }
    Iterator& operator++() { ++mAt; return *this; }
    Iterator operator++(int) { Iterator was = *this; ++mAt; return was; }
    Iterator& operator--() { --mAt; return *this; }
    Iterator operator--(int) { Iterator was = *this; --mAt; return was; }
    Iterator& operator+=(difference_type n) { mAt += n; return *this; }
    Iterator operator+(difference_type n) const { return Iterator(mAt + n); }
    Iterator operator-(difference_type n) const { return Iterator(mAt - n); }
    difference_type operator-(const Iterator& other) const { return mAt - other.mAt; }
    bool operator==(const Iterator& other) const { return mAt == other.mAt; }
    bool operator!=(const Iterator& other) const { return mAt != other.mAt; }
    bool operator<(const Iterator& other) const { return mAt < other.mAt; }

    const Slot* Position() const { return mAt; }

   private:
    const Slot* mAt = nullptr;
  };
  using iterator = Iterator<value_type>;
  using const_iterator = Iterator<const value_type>;

  CICalendarPropertyMap() = default;
  CICalendarPropertyMap(const CICalendarPropertyMap& other);
  CICalendarPropertyMap(CICalendarPropertyMap&& other) noexcept
      : mEntries(std::move(other.mEntries)), mNamesHeld(std::exchange(other.mNamesHeld, 0)) {}
  CICalendarPropertyMap& operator=(const CICalendarPropertyMap& other);
  CICalendarPropertyMap& operator=(CICalendarPropertyMap&& other) noexcept;
  ~CICalendarPropertyMap() { clear(); }

  iterator begin() { return iterator(mEntries.data()); }
  iterator end() { return iterator(mEntries.data() + mEntries.size()); }
  const_iterator begin() const { return const_iterator(mEntries.data()); }
  const_iterator end() const { return const_iterator(mEntries.data() + mEntries.size()); }
  size_t size() const { return mEntries.size(); }
  bool empty() const { return mEntries.empty(); }
  void clear();

  // Adds after the properties already held under name.
  iterator emplace(const cdstring& name, const CICalendarProperty& p);
  iterator emplace(cdstring&& name, CICalendarProperty&& p);

  // Reads a content line as CICalendarProperty::ParseInPlace reads it, into a new entry made
  // where it stays, and adds that as emplace does; false, and nothing added, when the line
  // gives no property. The line holds length bytes, none of them 0, and a 0 after them.
  bool EmplaceParsed(char* line, size_t length);

  // The look-ups by name take a cdstring or a plain C string (null counting as the empty text).
  iterator find(const char* name) { return ToMutable(std::as_const(*this).find(name)); }
  const_iterator find(const char* name) const {
    // Inline up to the search: most questions are for a name not held, which the mask answers.
    const Key key = KeyOf(name);
    if ((mNamesHeld & MaskBit(key.mPrefix)) == 0) return end();
    return const_iterator(mEntries.data() + FirstOf(key));
  }
  iterator find(const cdstring& name) { return find(name.c_str()); }
  const_iterator find(const cdstring& name) const { return find(name.c_str()); }
  std::pair<iterator, iterator> equal_range(const char* name);
  std::pair<const_iterator, const_iterator> equal_range(const char* name) const;
  std::pair<iterator, iterator> equal_range(const cdstring& name) { return equal_range(name.c_str()); }
  std::pair<const_iterator, const_iterator> equal_range(const cdstring& name) const {
    return equal_range(name.c_str());
  }
  size_t count(const char* name) const;
  size_t count(const cdstring& name) const { return count(name.c_str()); }

  // Asks the processor to fetch ahead what writing the properties reads, one level of pointers
  // at a time: the array (level 0), the entries (1), the values (2), the texts kept apart from
  // the values and the arrays of lists (3). Each level reads only what the one before fetched.
  // Changes nothing.
  void Prefetch(int level) const;

  // Removes the entries of the range, or every entry of name (answering how many went).
  iterator erase(const_iterator first, const_iterator last);
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  size_t erase(const char* name);
  size_t erase(const cdstring& name) { return erase(name.c_str()); }

 private:
  using Entries = std::vector<Slot, CICalendarMemory::Allocator<Slot>>;

  // A name's prefix and length, and its bit in the mask of names held.
  struct Key {
    const char* mName;
    size_t mLength;
    uint64_t mPrefix;
  };
  // Up to eight bytes of name, the first in the highest byte: numbers order as the bytes do, and
  // a name shorter than eight bytes before every longer one that it begins.
  static uint64_t PrefixOf(const char* name, size_t length) {
    // The bytes are read little-endian, so each word is turned around.
    if (length >= 8) {
      uint64_t word;
      std::memcpy(&word, name, 8);
      return __builtin_bswap64(word);
    }
    if (length >= 4) {
      // The first four bytes and the last four (which may overlap them) in their places.
      uint32_t head;
      uint32_t tail;
      std::memcpy(&head, name, 4);
      std::memcpy(&tail, name + length - 4, 4);
      return uint64_t(__builtin_bswap32(head)) << 32 | uint64_t(__builtin_bswap32(tail)) << (8 * (8 - length));
    }
    if (length == 0) return 0;
    // One to three bytes: the first, the middle and the last (some of them the same byte).
    const auto byte = [name](size_t i) { return uint64_t(static_cast<unsigned char>(name[i])) << (56 - 8 * i); };
    return byte(0) | byte(length / 2) | byte(length - 1);
  }
  static Key KeyOf(const char* name) {
    if (name == nullptr) name = "";
    const size_t length = std::strlen(name);
    return {name, length, PrefixOf(name, length)};
  }
  static Key KeyOf(const cdstring& name);
  static uint64_t MaskBit(uint64_t prefix) { return uint64_t(1) << ((prefix * 0x9E3779B97F4A7C15ull) >> 58); }
  static int Compare(const Slot& slot, const Key& key);

  // Entries come from the pool of the calendar being read, if any (CICalendarMemory.h).
  template <typename... Args>
  static value_type* NewEntry(Args&&... args);
  static void DeleteEntry(value_type* entry) noexcept;
  // The first slot whose prefix is not below prefix.
  size_t LowerBound(uint64_t prefix) const;
  // The slots whose names begin with prefix (their first eight bytes), and those of the key.
  std::pair<size_t, size_t> PrefixRun(uint64_t prefix) const;
  // The first slot of the key, or the number of slots when none has it. A name shorter than
  // eight bytes is all in its prefix (see Range), and is found inline; a longer one by
  // FirstOfLong.
  size_t FirstOf(const Key& key) const {
    if (key.mLength >= 8) return FirstOfLong(key);
    const size_t at = LowerBound(key.mPrefix);
    return at < mEntries.size() && mEntries[at].mPrefix == key.mPrefix ? at : mEntries.size();
  }
  size_t FirstOfLong(const Key& key) const;
  std::pair<size_t, size_t> Range(const Key& key) const;
  iterator Insert(value_type* entry);
  iterator Insert(value_type* entry, const Key& key);
  iterator ToMutable(const_iterator at) { return iterator(at.Position()); }

  Entries mEntries;
  uint64_t mNamesHeld = 0;  // the bits of the names held (and of some erased since)
};

inline size_t CICalendarPropertyMap::LowerBound(uint64_t prefix) const {
  // Halving without a branch on the comparisons, which follow no pattern.
  const Slot* base = mEntries.data();
  size_t n = mEntries.size();
  if (n == 0) return 0;
  while (n > 1) {
    const size_t half = n / 2;
    base = base[half].mPrefix < prefix ? base + half : base;
    n -= half;
  }
  return static_cast<size_t>(base - mEntries.data()) + (base->mPrefix < prefix);
}

}  // namespace iCal
