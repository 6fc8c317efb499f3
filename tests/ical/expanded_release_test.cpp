// CICalendarComponentExpanded::Release: the list is emptied, every instance it held alone is
// freed (the sanitizer build reports one that is not) and one held elsewhere too stays, with
// one holder fewer; null holders, instances that keep whole date-times (destroyed as they are
// freed) and lists shorter or longer than the distance it fetches ahead and the number of
// instances it frees together.
#include <gtest/gtest.h>

#include <vector>

#include "CICalendarComponentExpanded.h"
#include "CICalendarVEvent.h"

namespace {

using namespace iCal;

TEST(ExpandedRelease, EmptiesTheListAndKeepsWhatOthersHold) {
  CICalendarVEvent owner(0, 1);
  owner.SetStartEnd(CICalendarDateTime(2024, 3, 1, 9, 0, 0), CICalendarDateTime(2024, 3, 1, 10, 0, 0));
  for (const int size : {0, 1, 3, 8, 9, 40, 130}) {
    SCOPED_TRACE(size);
    CICalendarExpandedList list;
    list.reserve(size);  // no room past the end: a read beyond it is one beyond the list's memory
    CICalendarExpandedList kept;  // every third instance is held here too
    for (int i = 0; i < size; ++i) {
      if (i % 7 == 5) {
        list.emplace_back();
        continue;
      }
      // Every fourth at a day past its month, which the instance keeps as whole date-times.
      const CICalendarDateTime date(2024, 3, i % 4 == 2 ? 40 : 1 + i % 28, 9, 0, 0);
      list.emplace_back(new CICalendarComponentExpanded(&owner, &date));
      EXPECT_EQ(list.back()->GetPackedTimes() == nullptr, i % 4 == 2);
      if (i % 3 == 0) kept.push_back(list.back());
    }
    std::vector<CICalendarDateTime> keptStarts;
    for (const auto& held : kept) keptStarts.push_back(held->GetInstanceStart());

    CICalendarComponentExpanded::Release(list);

    EXPECT_TRUE(list.empty());
    ASSERT_EQ(kept.size(), keptStarts.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].use_count(), 1);
      EXPECT_EQ(kept[i]->GetInstanceStart().CompareDateTime(keptStarts[i]), 0);
      EXPECT_EQ(kept[i]->GetOwner(), &owner);
    }
  }
}

// Holders of an instance keep their use count in its slot of the instances' pool; a null
// holder still has one of its own. Copies, assignments, moves and swaps between the two kinds count as for any object, and
// the instance goes with its last holder (the sanitizer build reports one freed early or never).
TEST(ExpandedRelease, HoldersCountInTheInstancesSlot) {
  CICalendarVEvent owner(0, 1);
  owner.SetStartEnd(CICalendarDateTime(2024, 3, 1, 9, 0, 0), CICalendarDateTime(2024, 3, 1, 10, 0, 0));
  const CICalendarDateTime date(2024, 3, 4, 9, 0, 0);
  cdsharedptr<CICalendarComponentExpanded> first(new CICalendarComponentExpanded(&owner, &date));
  EXPECT_EQ(first.use_count(), 1);
  cdsharedptr<CICalendarComponentExpanded> null;
  EXPECT_EQ(null.use_count(), 1);
  {
    cdsharedptr<CICalendarComponentExpanded> copy(first);
    cdsharedptr<CICalendarComponentExpanded> assigned(new CICalendarComponentExpanded(&owner, &date));
    assigned = copy;  // frees the instance it held alone
    EXPECT_EQ(first.use_count(), 3);
    cdsharedptr<CICalendarComponentExpanded> moved(std::move(copy));
    EXPECT_EQ(first.use_count(), 3);
    moved.swap(null);
    EXPECT_EQ(moved.get(), nullptr);
    EXPECT_EQ(moved.use_count(), 1);
    EXPECT_EQ(null.get(), first.get());
  }
  EXPECT_EQ(first.use_count(), 2);
  null = cdsharedptr<CICalendarComponentExpanded>();
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(first->GetInstanceStart().CompareDateTime(date), 0);
}

}  // namespace
