// iCal::CICalendarPropertyMap: the properties of a component by name, in byte order of the
// names, several of one name in the order they were added: the part of a std::multimap that the
// engine uses, kept as a sorted array of pointers to (name, property) entries. A component holds
// about ten properties, which a halving search over one array finds faster than a tree, and
// adding one moves a few pointers rather than rebalancing nodes. Entries never move: a pointer
// or reference to one stays valid until the entry itself is erased, as with the tree.
#pragma once

#include <cstddef>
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

  template <typename Entry>
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = CICalendarPropertyMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry*;
    using reference = Entry&;

    Iterator() = default;
    explicit Iterator(value_type* const* at) : mAt(at) {}
    // An iterator converts to a const_iterator (not the other way).
    template <typename Other, typename = std::enable_if_t<std::is_const_v<Entry> || !std::is_const_v<Other>>>
    Iterator(const Iterator<Other>& other) : mAt(other.Position()) {}  // NOLINT: as the standard's

    reference operator*() const { return **mAt; }
    pointer operator->() const { return *mAt; }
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

    value_type* const* Position() const { return mAt; }

   private:
    value_type* const* mAt = nullptr;
  };
  using iterator = Iterator<value_type>;
  using const_iterator = Iterator<const value_type>;

  CICalendarPropertyMap() = default;
  CICalendarPropertyMap(const CICalendarPropertyMap& other);
  CICalendarPropertyMap(CICalendarPropertyMap&& other) noexcept : mEntries(std::move(other.mEntries)) {}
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

  // The look-ups by name take a cdstring or a plain C string (null counting as the empty text).
  iterator find(const char* name) { return ToMutable(std::as_const(*this).find(name)); }
  const_iterator find(const char* name) const;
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

  // Removes the entries of the range, or every entry of name (answering how many went).
  iterator erase(const_iterator first, const_iterator last);
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  size_t erase(const char* name);
  size_t erase(const cdstring& name) { return erase(name.c_str()); }

 private:
  using Entries = std::vector<value_type*, CICalendarMemory::Allocator<value_type*>>;

  // Entries come from the pool of the calendar being read, if any (CICalendarMemory.h).
  template <typename Name, typename Property>
  static value_type* NewEntry(Name&& name, Property&& p);
  static void DeleteEntry(value_type* entry) noexcept;
  // The first entry whose name is not before (lower) or is after (upper) the n bytes at name.
  size_t Bound(const char* name, size_t n, bool upper) const;
  iterator Insert(value_type* entry);
  iterator ToMutable(const_iterator at) { return iterator(mEntries.data() + (at.Position() - mEntries.data())); }

  Entries mEntries;
};

}  // namespace iCal
