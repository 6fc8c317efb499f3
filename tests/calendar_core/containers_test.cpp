// Owning containers and the small shared functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/RWArray.h"
#include "core/RWArrayMap.h"
#include "core/RWRect.h"
#include "core/SharedFunctions.h"
#include "win32/win32_types.h"

namespace {

// Writes its id to the log when destroyed, which makes both the deletion and its order visible.
// The log is borrowed and must outlive the object.
struct Tracked {
  virtual ~Tracked() { log->push_back(id); }
  std::vector<int>* log;
  int id;
  Tracked(std::vector<int>* l, int i) : log(l), id(i) {}
};

// The inner scope destroys the array while the log lives on. The null entry counts as an element,
// hence 4, but leaves no mark in the log.
TEST(RWArray, DeletesLastToFirstAndSkipsNull) {
  std::vector<int> log;
  {
    RWArray<Tracked> array;
    array.Append(new Tracked(&log, 1));
    array.Append(nullptr);
    array.Append(new Tracked(&log, 2));
    array.Append(new Tracked(&log, 3));
    EXPECT_EQ(array.Count(), 4u);
  }
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
}

TEST(RWArray, DetachGivesUpOwnership) {
  std::vector<int> log;
  RWArray<Tracked> array;
  array.Append(new Tracked(&log, 1));
  array.Append(new Tracked(&log, 2));
  // From here the caller owns the element. The log is checked before it is deleted by hand, since
  // that delete adds a 1 of its own.
  Tracked* kept = array.Detach(0);
  array.DeleteAll();
  EXPECT_EQ(log, (std::vector<int>{2}));
  EXPECT_TRUE(array.IsEmpty());
  delete kept;
  // An index past the end gives null rather than failing.
  EXPECT_EQ(array.Detach(5), nullptr);
}

// A registry entry that removes itself from its map when destroyed.
struct Registered {
  // Puts itself into the map, so the tests can drop the result of new: the map holds the pointer
  // and deletes it.
  Registered(RWArrayMap<Registered>* m, long k, std::vector<long>* l) : map(m), key(k), log(l) {
    map->Set(key, this);
  }
  // Calls back into the map while the map may be in the middle of deleting this very object, so
  // the map must not rely on the entry still being there afterwards.
  virtual ~Registered() {
    log->push_back(key);
    map->Remove(key);
  }
  RWArrayMap<Registered>* map;
  long key;
  std::vector<long>* log;
};

TEST(RWArrayMap, SelfRemovingModeDeletesHighestKeyFirst) {
  std::vector<long> log;
  {
    // True selects the mode for values that remove themselves. The keys go in as 2, 7, 1 and are
    // deleted as 7, 2, 1, so the order follows the key and not the insertion.
    RWArrayMap<Registered> registry(true);
    new Registered(&registry, 2, &log);
    new Registered(&registry, 7, &log);
    new Registered(&registry, 1, &log);
    EXPECT_EQ(registry.HighestKey(0), 7);
  }
  EXPECT_EQ(log, (std::vector<long>{7, 2, 1}));
}

TEST(RWArrayMap, OwnsValuesAndReplacesOnSet) {
  std::vector<int> log;
  {
    RWArrayMap<Tracked> map;
    map.Set(5, new Tracked(&log, 5));
    map.Set(5, new Tracked(&log, 6));
    // The replaced value is deleted by Set itself, while the map is still alive; the new one
    // follows only when the map goes.
    EXPECT_EQ(log, (std::vector<int>{5}));
    EXPECT_EQ(map.Find(5)->id, 6);
    EXPECT_EQ(map.Find(4), nullptr);
  }
  EXPECT_EQ(log, (std::vector<int>{5, 6}));
}

TEST(RWRect, RoundingHalvesTowardZero) {
  // The members are in the order top, left, bottom, right, so left is 1.5 and rounds to 1, while
  // right is -0.5 and rounds to 0.
  const RWRect r{0.5, 1.5, 10.49, -0.5};
  RECT w{};
  r.ToRECT(w);
  EXPECT_EQ(w.left, 1);
  EXPECT_EQ(w.top, 0);
  EXPECT_EQ(w.right, 0);
  EXPECT_EQ(w.bottom, 10);
  int16_t s[4];
  // Only an exact half goes toward zero: 2.5 gives 2, but 2.51 gives 3, and the negative values
  // mirror this. The array keeps the order top, left, bottom, right.
  RWRect{2.5, -2.5, 2.51, -2.51}.ToShortRect(s);
  EXPECT_EQ(s[0], 2);
  EXPECT_EQ(s[1], -2);
  EXPECT_EQ(s[2], 3);
  EXPECT_EQ(s[3], -3);
  RWRect{70000.0, 1e300, -1e300, 0}.ToShortRect(s);  // cut to 16 bits, no overflow
  // 70000 less 65536 leaves 4464.
  EXPECT_EQ(s[0], static_cast<int16_t>(70000 & 0xFFFF));
}

TEST(SharedFunctions, AssignUTF16CopyAndReplaceHeapPointer) {
  char16_t* cell = nullptr;
  AssignUTF16Copy(&cell, u"abc");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::u16string(cell), u"abc");
  // Empty text is stored as null, just like a null source, so a cell that is not null holds at
  // least one character.
  AssignUTF16Copy(&cell, u"");
  EXPECT_EQ(cell, nullptr);
  AssignUTF16Copy(&cell, u"x");
  AssignUTF16Copy(&cell, nullptr);
  EXPECT_EQ(cell, nullptr);
  // The cell's own text (or a part of it) is copied before the old block goes.
  AssignUTF16Copy(&cell, u"abcdef");
  AssignUTF16Copy(&cell, cell);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::u16string(cell), u"abcdef");
  // The source points into the block that is being replaced; releasing that block first would
  // leave nothing valid to copy.
  AssignUTF16Copy(&cell, cell + 3);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::u16string(cell), u"def");
  AssignUTF16Copy(&cell, nullptr);

  void* block = nullptr;
  ReplaceHeapPointer(&block, std::malloc(8));
  void* second = std::malloc(8);
  ReplaceHeapPointer(&block, second);
  // The cell takes over the pointer it is given and makes no copy, so the test does not free these
  // blocks itself.
  EXPECT_EQ(block, second);
  ReplaceHeapPointer(&block, nullptr);
  EXPECT_EQ(block, nullptr);
}

// The list ends at its null entry and the answer is a position counted from 0, so center is 2. A
// missing name, a null name and a null list all give -1.
TEST(SharedFunctions, FindNameInList) {
  const char* const names[] = {"default", "left", "center", nullptr};
  EXPECT_EQ(FindNameInList("CENTER", names), 2);
  EXPECT_EQ(FindNameInList("middle", names), -1);
  EXPECT_EQ(FindNameInList(nullptr, names), -1);
  EXPECT_EQ(FindNameInList("left", nullptr), -1);
}

}  // namespace
