// CICalendarComponentExpanded::Sort against the order it stands for: random lists of instances,
// with ties on every key, sorted by Sort and by a stable sort with SortByDateTime, wherever the
// zones make SortByDateTime an order; the instant order where they do not; the lists no number
// can stand for; null holders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "CICalendarComponentExpanded.h"
#include "CICalendarTimezoneOffset.h"
#include "CICalendarVEvent.h"

namespace {

using namespace iCal;

using Held = cdsharedptr<CICalendarComponentExpanded>;

// Fixed offsets: "Plus1" one hour east of UTC, "Minus1" one hour west, "Plus13" thirteen east.
int32_t FixedOffsets(const cdstring& tzid, const CICalendarDateTime&) {
  if (tzid == "Plus1") return 3600;
  if (tzid == "Minus1") return -3600;
  if (tzid == "Plus13") return 13 * 3600;
  return 0;
}

class ExpandedSort : public ::testing::Test {
 protected:
  void SetUp() override { mPrevious = SetTimezoneOffsetLookup(&FixedOffsets); }
  void TearDown() override { SetTimezoneOffsetLookup(mPrevious); }

  // An owner of the given serial running for length seconds (days for a date-only one).
  CICalendarVEvent* Owner(int32_t serial, bool allDay, int32_t length) {
    mOwners.push_back(std::make_unique<CICalendarVEvent>(0, serial));
    CICalendarVEvent* owner = mOwners.back().get();
    CICalendarDateTime start = allDay ? CICalendarDateTime(2024, 3, 1) : CICalendarDateTime(2024, 3, 1, 0, 0, 0);
    CICalendarDateTime end = start;
    if (allDay)
      end.SetDay(end.GetDay() + length);
    else
      end.SetSeconds(end.GetSeconds() + length);
    end.Normalise();
    owner->SetStartEnd(start, end);
    return owner;
  }

  TimezoneOffsetLookup mPrevious = nullptr;
  std::vector<std::unique_ptr<CICalendarVEvent>> mOwners;
};

std::vector<const CICalendarComponentExpanded*> Order(const CICalendarExpandedList& list) {
  std::vector<const CICalendarComponentExpanded*> out;
  for (const Held& h : list) out.push_back(h.get());
  return out;
}

// Sort gives the order of a stable sort by SortByDateTime.
void ExpectComparatorOrder(const CICalendarExpandedList& list) {
  CICalendarExpandedList byComparator = list;
  std::stable_sort(byComparator.begin(), byComparator.end(), CICalendarComponentExpanded::SortByDateTime);
  CICalendarExpandedList byKeys = list;
  CICalendarComponentExpanded::Sort(byKeys);
  EXPECT_EQ(Order(byKeys), Order(byComparator));
}

TEST_F(ExpandedSort, RandomListsInZonesWhereTheComparisonIsAnOrder) {
  const CICalendarTimezone floating;
  const CICalendarTimezone utc(true, cdstring());
  const CICalendarTimezone plus1(false, cdstring("Plus1"));
  const CICalendarTimezone minus1(false, cdstring("Minus1"));
  const CICalendarTimezone plus13(false, cdstring("Plus13"));
  const struct {
    const char* name;
    std::vector<const CICalendarTimezone*> zones;
  } mixes[] = {
      {"floating", {&floating}},
      {"one zone beside floating", {&floating, &plus13}},
      {"UTC beside floating", {&floating, &utc}},
      {"several zones", {&utc, &plus1, &minus1, &plus13}},
  };
  // Few owners, some sharing a serial (one that is negative as a signed number), and few
  // dates, so that instances tie on each key and on all of them.
  CICalendarVEvent* const timed[] = {Owner(1, false, 3600), Owner(2, false, 1800), Owner(2, false, 3600),
                                     Owner(-1, false, 3600), Owner(3, false, 5400)};
  CICalendarVEvent* const allDay[] = {Owner(4, true, 1), Owner(-2, true, 2), Owner(4, true, 1)};
  std::mt19937 random(39);
  for (const auto& mix : mixes) {
    SCOPED_TRACE(mix.name);
    for (int round = 0; round < 20; ++round) {
      CICalendarExpandedList list;
      for (int i = 0; i < 200; ++i) {
        const int32_t day = 10 + static_cast<int32_t>(random() % 2);
        if (random() % 4 == 0) {
          const CICalendarDateTime date(2024, 3, day);
          list.emplace_back(new CICalendarComponentExpanded(allDay[random() % 3], &date));
          continue;
        }
        const CICalendarTimezone* zone = mix.zones[random() % mix.zones.size()];
        const CICalendarDateTime date(2024, 3, day, 9 + static_cast<int32_t>(random() % 2),
                                      30 * static_cast<int32_t>(random() % 2), 0, zone);
        list.emplace_back(new CICalendarComponentExpanded(timed[random() % 5], &date));
      }
      ExpectComparatorOrder(list);
    }
  }
}

// Sort packs what it sorts by into one number per instance where that fits into 64 bits and
// compares the fields themselves where it does not: lists whose dates and serials spread over
// ranges of every width, with ties on every key, sort as a stable sort by SortByDateTime.
TEST_F(ExpandedSort, KeysOfEveryWidthSortAsTheComparisonSorts) {
  const struct {
    const char* name;
    int32_t years;    // the dates spread over this many years from 2024 (days of one month else)
    int32_t serials;  // owners of serials 1 to this, and as many of their negatives when wide
    bool wideSerials;
  } cases[] = {
      {"a month, few owners", 0, 5, false},
      {"a month, many owners", 0, 700, false},
      {"centuries", 900, 40, false},
      {"a month, serials over their whole range", 0, 40, true},
      {"centuries, serials over their whole range", 900, 40, true},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CICalendarVEvent*> owners;
    for (int32_t serial = 1; serial <= c.serials; ++serial) {
      owners.push_back(Owner(serial, serial % 5 == 0, serial % 3 == 0 ? 1 : 3600 * (serial % 4)));
      if (c.wideSerials) owners.push_back(Owner(-serial, serial % 5 == 0, 1800));
    }
    CICalendarExpandedList list;
    for (int i = 0; i < 3000; ++i) {
      CICalendarVEvent* owner = owners[random() % owners.size()];
      const int32_t year = 2024 + (c.years > 0 ? static_cast<int32_t>(random() % c.years) : 0);
      const int32_t day = 1 + static_cast<int32_t>(random() % 28);
      const CICalendarDateTime start = owner->GetStart().IsDateOnly()
                                           ? CICalendarDateTime(year, 3, day)
                                           : CICalendarDateTime(year, 3, day, 8 + static_cast<int32_t>(random() % 3),
                                                                15 * static_cast<int32_t>(random() % 4), 0);
      list.emplace_back(new CICalendarComponentExpanded(owner, &start));
    }
    ExpectComparatorOrder(list);
  }
}

// A floating time beside two zones compares with each by its fields, the zones with each other
// by instant: no order. Sort puts the timed instances in the order of their instants (floating
// read as UTC, the default zone of the module being floating).
TEST_F(ExpandedSort, FloatingBesideSeveralZonesGoesByInstant) {
  const CICalendarTimezone utc(true, cdstring());
  const CICalendarTimezone plus1(false, cdstring("Plus1"));
  CICalendarVEvent* owner = Owner(1, false, 3600);
  const CICalendarDateTime floating1030(2024, 3, 10, 10, 30, 0);
  const CICalendarDateTime plus1At1100(2024, 3, 10, 11, 0, 0, &plus1);  // 10:00 UTC
  const CICalendarDateTime utc1015(2024, 3, 10, 10, 15, 0, &utc);
  CICalendarExpandedList list;
  for (const CICalendarDateTime* d : {&floating1030, &plus1At1100, &utc1015})
    list.emplace_back(new CICalendarComponentExpanded(owner, d));
  const std::vector<const CICalendarComponentExpanded*> expected{list[1].get(), list[2].get(), list[0].get()};
  CICalendarComponentExpanded::Sort(list);
  EXPECT_EQ(Order(list), expected);
}

// A timed instance with a date-only end, or fields no key holds, leaves the list to the
// comparison itself.
TEST_F(ExpandedSort, ListsNoNumberStandsForSortAsTheComparisonSorts) {
  CICalendarVEvent dateOnlyEnd(0, 5);
  dateOnlyEnd.SetStartEnd(CICalendarDateTime(2024, 3, 10, 9, 0, 0), CICalendarDateTime(2024, 3, 12));
  CICalendarVEvent farHours(0, 6);
  farHours.SetStartEnd(CICalendarDateTime(2024, 3, 9, 40, 0, 0), CICalendarDateTime(2024, 3, 11, 0, 0, 0));
  for (CICalendarVEvent* odd : {&dateOnlyEnd, &farHours}) {
    CICalendarExpandedList list;
    CICalendarVEvent* owners[] = {Owner(1, false, 3600), Owner(2, true, 1), odd};
    for (int i = 0; i < 12; ++i) {
      const CICalendarDateTime date(2024, 3, 10 + i % 3, 9 + i % 2, 0, 0);
      const CICalendarDateTime day(2024, 3, 10 + i % 3);
      CICalendarVEvent* owner = owners[i % 3];
      const CICalendarDateTime* at = owner == odd ? nullptr : owner == owners[1] ? &day : &date;
      list.emplace_back(new CICalendarComponentExpanded(owner, at));
    }
    ExpectComparatorOrder(list);
  }
}

// Sorts work in memory kept from one sort to the next: sorts of growing and shrinking lists on
// several threads at once each keep to their own memory and give the comparison's order.
TEST_F(ExpandedSort, SortsOnSeveralThreadsAtOnce) {
  std::vector<CICalendarVEvent*> owners;
  for (int32_t serial = 1; serial <= 30; ++serial)
    owners.push_back(Owner(serial, serial % 4 == 0, 1800 * (serial % 3)));
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &owners, &failures] {
      std::mt19937 random(100 + t);
      for (int round = 0; round < 40; ++round) {
        const int size = 2 + static_cast<int>(random() % (round % 4 == 0 ? 50 : 5000));
        CICalendarExpandedList list;
        for (int i = 0; i < size; ++i) {
          CICalendarVEvent* owner = owners[random() % owners.size()];
          const int32_t day = 1 + static_cast<int32_t>(random() % 28);
          const int32_t hour = static_cast<int32_t>(random() % 24);
          const CICalendarDateTime start = owner->GetStart().IsDateOnly() ? CICalendarDateTime(2024, 3, day)
                                                                          : CICalendarDateTime(2024, 3, day, hour, 0, 0);
          list.emplace_back(new CICalendarComponentExpanded(owner, &start));
        }
        CICalendarExpandedList byComparator = list;
        std::stable_sort(byComparator.begin(), byComparator.end(), CICalendarComponentExpanded::SortByDateTime);
        CICalendarComponentExpanded::Sort(list);
        if (Order(list) != Order(byComparator)) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST_F(ExpandedSort, NullHoldersGoLast) {
  CICalendarVEvent* owner = Owner(1, false, 3600);
  const CICalendarDateTime late(2024, 3, 10, 12, 0, 0);
  const CICalendarDateTime early(2024, 3, 10, 8, 0, 0);
  CICalendarExpandedList list;
  list.emplace_back();
  list.emplace_back(new CICalendarComponentExpanded(owner, &late));
  list.emplace_back();
  list.emplace_back(new CICalendarComponentExpanded(owner, &early));
  const std::vector<const CICalendarComponentExpanded*> expected{list[3].get(), list[1].get(), nullptr, nullptr};
  CICalendarComponentExpanded::Sort(list);
  EXPECT_EQ(Order(list), expected);
}

}  // namespace
