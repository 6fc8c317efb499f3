// The order of the month view's instances against the engine's comparison in a stable merge
// sort, on random lists: all-day and timed instances with shared starts and ends, several
// instances of one owner, serials compared as unsigned, in one zone, floating beside a zone, and
// in zones that differ. Where the comparison is no order (a floating time beside several zones)
// the timed instances go by their instants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "CICalendarComponentExpanded.h"
#include "CICalendarVEvent.h"
#include "area/monthview/InstanceOrder.h"
#include "area/monthview/StableMergeSort.h"
#include "ical_test_support.h"

namespace {

using iCal::CICalendarComponentExpanded;
using iCal::CICalendarDateTime;
using iCal::CICalendarExpandedList;
using iCal::CICalendarTimezone;
using iCal::CICalendarVEvent;

struct Zones {
  const char* what;
  std::vector<CICalendarTimezone> zones;  // each time stamp takes one at random
  bool byInstant = false;                 // the engine's comparison is no order here
};

// All-day instances first, by date; timed ones by the instant of their start, the later end
// first; then by the owner's serial as unsigned.
bool ByInstant(const cdsharedptr<CICalendarComponentExpanded>& a, const cdsharedptr<CICalendarComponentExpanded>& b) {
  if (a->IsAllDay() != b->IsAllDay()) return a->IsAllDay();
  if (a->IsAllDay()) {
    if (const int32_t days = a->GetInstanceStart().CompareDateTime(b->GetInstanceStart())) return days < 0;
  } else {
    const int64_t startA = a->GetInstanceStart().GetPosixTime(), startB = b->GetInstanceStart().GetPosixTime();
    if (startA != startB) return startA < startB;
    const int64_t endA = a->GetInstanceEnd().GetPosixTime(), endB = b->GetInstanceEnd().GetPosixTime();
    if (endA != endB) return endA > endB;
  }
  return static_cast<uint32_t>(a->GetOwnerSerial()) < static_cast<uint32_t>(b->GetOwnerSerial());
}

// The fixture zones give the zones their offsets (Paris 2 hours ahead of UTC in May, New York
// 4 hours behind), so that across zones the order of the instants differs from that of the fields.
class InstanceOrder : public icaltest::FixtureZones {};

TEST_F(InstanceOrder, RandomListsSortAsTheEngineComparisonDoes) {
  const CICalendarTimezone paris(false, "Fixture/Paris");
  const Zones settings[] = {
      {"one zone", {paris}},
      {"UTC", {CICalendarTimezone(true, "")}},
      {"floating beside one zone", {CICalendarTimezone(), paris}},
      {"two zones", {paris, CICalendarTimezone(true, "")}},
      {"three zones", {paris, CICalendarTimezone(false, "Fixture/NewYork"), CICalendarTimezone()}, true},
  };
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  for (const Zones& setting : settings) {
    for (int round = 0; round < 40; ++round) {
      std::vector<std::unique_ptr<CICalendarVEvent>> owners;
      const int32_t serials[] = {1, 2, 3, -1, -2, 7};
      for (int32_t serial : serials) {
        // Owners of 30 minutes to 3 hours: the instances' ends tie and differ.
        owners.push_back(std::make_unique<CICalendarVEvent>(0, serial));
        const int32_t minutes = 30 * (1 + static_cast<int32_t>(next(6)));
        owners.back()->SetStartEnd(CICalendarDateTime(2021, 5, 1, 9, 0, 0),
                                   CICalendarDateTime(2021, 5, 1, 9 + minutes / 60, minutes % 60, 0));
      }
      CICalendarExpandedList list;
      const int count = 1 + static_cast<int>(next(60));
      for (int i = 0; i < count; ++i) {
        CICalendarVEvent* owner = owners[next(owners.size())].get();
        const CICalendarTimezone& zone = setting.zones[next(static_cast<uint32_t>(setting.zones.size()))];
        const int32_t day = 1 + static_cast<int32_t>(next(3));
        CICalendarDateTime start = next(4) == 0 ? CICalendarDateTime(2021, 5, day)
                                                : CICalendarDateTime(2021, 5, day, 6 + static_cast<int32_t>(next(8)),
                                                                     static_cast<int32_t>(next(2)) * 30, 0, &zone);
        auto* instance = new CICalendarComponentExpanded(owner, &start);
        list.push_back(cdsharedptr<CICalendarComponentExpanded>(instance));
      }
      CICalendarExpandedList expected = list;
      if (setting.byInstant)
        std::stable_sort(expected.begin(), expected.end(), ByInstant);
      else
        StableMergeSort(expected, CICalendarComponentExpanded::SortByDateTime);
      SortInstances(list);
      ASSERT_EQ(list.size(), expected.size());
      for (size_t i = 0; i < list.size(); ++i)
        ASSERT_EQ(list[i].get(), expected[i].get()) << setting.what << ", round " << round << ", place " << i;
    }
  }
}

TEST_F(InstanceOrder, EmptyAndSingleLists) {
  CICalendarExpandedList list;
  SortInstances(list);
  EXPECT_TRUE(list.empty());
  CICalendarVEvent owner(0, 1);
  owner.SetStartEnd(CICalendarDateTime(2021, 5, 1, 9, 0, 0), CICalendarDateTime(2021, 5, 1, 10, 0, 0));
  list.push_back(cdsharedptr<CICalendarComponentExpanded>(new CICalendarComponentExpanded(&owner, nullptr)));
  SortInstances(list);
  ASSERT_EQ(list.size(), 1u);
}

}  // namespace
