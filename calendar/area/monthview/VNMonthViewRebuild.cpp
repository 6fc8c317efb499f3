// VNOldMonthView's rebuild: the cell dates of the displayed range, the expansion and order of
// the instances of the visible calendars, and their placement as timed lines (AddTimedItem) and
// banner pieces (AddBanner).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDuration.h"
#include "CICalendarFetch.h"
#include "CICalendarPeriod.h"
#include "CICalendarVEvent.h"
#include "area/display/VNCalendar.h"
#include "area/monthview/InstanceOrder.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

using InstanceList = iCal::CICalendarExpandedList;

// The date of a grid cell code: year in the high 16 bits, month in the next 8, and the day
// coded around 128 in the low 8 (above for days in the range, below for the others). Sixteen
// bits hold the year only modulo 65536: the days of the grid before a range that starts in
// January -32768 lie in -32769, those after a range that ends in December 32767 in 32768, whose
// codes read back as the other end of the span. The grid lies within a few hundred years of the
// range start, so the year is the one of those 16 bits nearest to the range start's year.
iCal::CICalendarDateTime CellDate(int32_t code, int32_t rangeYear, const iCal::CICalendarTimezone& zone) {
  const int32_t low = code & 0xFF;
  const int32_t day = low >= 128 ? low - 128 : 128 - low;
  const int32_t offset = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(code) >> 16) -
                                              static_cast<uint16_t>(rangeYear));
  iCal::CICalendarDateTime date(rangeYear + offset, (code >> 8) & 0xFF, day, 0, 0, 0, &zone);
  date.Normalise();
  return date;
}

iCal::CICalendarDateTime NextDay(const iCal::CICalendarDateTime& date) {
  iCal::CICalendarDateTime next = date;
  next.SetDay(next.GetDay() + 1);
  next.Normalise();
  return next;
}

// The VEVENTs of a calendar expanded over the period, appended to the list. The engine takes a
// single occurrence into a period when it overlaps it, and a point in time (an event that ends
// where it starts) lying on the period's first instant ends where the period starts: such an
// event is expanded over the period opened one second earlier, which holds it exactly when it
// starts in the period.
void ExpandEvents(iCal::CICalendar& calendar, const iCal::CICalendarPeriod& period, InstanceList& out) {
  iCal::CICalendarDateTime earlier = period.GetStart();
  earlier.SetSeconds(earlier.GetSeconds() - 1);
  earlier.Normalise();
  const iCal::CICalendarPeriod opened(earlier, period.GetEnd());
  calendar.GetVEvents().ExpandPeriod(period, out, &opened);
}

const char* SummaryOf(const iCal::CICalendarComponentExpanded& instance) {
  const iCal::CICalendarComponentRecur* owner = instance.GetOwner();
  return owner != nullptr ? owner->GetSummary().c_str() : "";
}

int32_t HostRowOf(const iCal::CICalendarComponentExpanded& instance) {
  const auto* event = dynamic_cast<const iCal::CICalendarVEvent*>(instance.GetOwner());
  return event != nullptr ? event->GetHostRow() : 0;
}

// Placing an instance reads it and the event it comes from, which lie anywhere in memory (the
// list is in date order, the instances and events in the order they were made): the lines it
// reads are asked for some instances ahead, so that placing does not wait on memory for each read
// in turn. The instance is asked for first, its event once the instance has come. Only the lines
// placing reads are asked for: fetches of whole events fill the memory queue with lines nobody
// reads, and every further fetch then waits for room in it.
constexpr size_t kFetchAhead = 8;

// An instance (its owner, start and end), which every placing reads.
[[gnu::always_inline]] inline void FetchInstance(const iCal::CICalendarComponentExpanded& instance) {
  iCal::FetchLines(&instance, sizeof(iCal::CICalendarComponentExpanded));
}

// What placing reads of an instance's event (a VEVENT, ExpandEvents) once the instance has
// come: the head (type, embedded components), the summary and the fields the event class
// declares itself (status, host row, style), which come last in it.
[[gnu::always_inline]] inline void FetchEvent(const iCal::CICalendarComponentExpanded& instance) {
  const iCal::CICalendarComponentRecur* owner = instance.GetOwner();
  if (owner == nullptr) return;
  constexpr size_t kHead = 128;
  constexpr size_t kOwnFields = 32;
  iCal::FetchLines(owner, kHead);
  iCal::FetchLines(&owner->GetSummary(), sizeof(cdstring));
  iCal::FetchLines(reinterpret_cast<const char*>(owner) + sizeof(iCal::CICalendarVEvent) - kOwnFields, kOwnFields);
}

}  // namespace

void VNOldMonthView::Rebuild() {
  // The records point at the items: both go together.
  mDays.clear();
  mWeeks.clear();
  mTracking.item = nullptr;
  mTimedItems.DeleteAll();
  mBannerPieces.DeleteAll();
  mMadeInstances.clear();  // the items borrowed them: they go after the items
  LayoutColumns();

  if (mRangeStart.GetHours() != 0 || mRangeStart.GetMinutes() != 0 || mRangeStart.GetSeconds() != 0) {
    mRangeStart.SetHours(0);
    mRangeStart.SetMinutes(0);
    mRangeStart.SetSeconds(0);
  }

  const bool hadCells = !mCellDates.empty();
  const iCal::CICalendarDateTime keptFirstCell = hadCells ? mCellDates.front() : iCal::CICalendarDateTime();
  const int32_t keptDayBits = mDaySelection.Size();
  const int32_t keptBannerBits = mBannerSelection.Size();
  const int32_t keptEventBits = mEventSelection.Size();

  std::vector<std::vector<int32_t>> weeks;
  int32_t today[2] = {-1, -1};
  mBuiltFirstDay = gFirstDayOfWeek;  // the grid's weeks start on it
  mRangeStart.GetMonthGrid(mRangeEnd, weeks, today);
  mTodayWeek = today[0] >= 0 ? today[0] + 1 : 0;
  mTodayColumn = static_cast<int16_t>(today[1] >= 0 ? today[1] + 1 : 0);
  mWeekCount = static_cast<uint32_t>(weeks.size());
  LayoutRows();

  mCellDates.clear();
  const iCal::CICalendarTimezone& zone = mArea->Timezone();
  for (const std::vector<int32_t>& week : weeks)
    for (const int32_t code : week) mCellDates.push_back(CellDate(code, mRangeStart.GetYear(), zone));
  if (!mCellDates.empty()) mCellDates.push_back(NextDay(mCellDates.back()));

  // A press tracked across a rebuild that moved the grid (host code that the press's callback
  // ran showed another range) keeps the day it was pressed on, counted as a cell of the new
  // grid: a drag or resize moves its item by the days from that day.
  if (hadCells && !mCellDates.empty() && mTracking.state != VNMouseTracking::kNone) {
    const int64_t shift = keptFirstCell.DaysSince1970Wide() - mCellDates.front().DaysSince1970Wide();
    mTracking.startCell =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{mTracking.startCell} + shift, INT32_MIN, INT32_MAX));
    // A resize's place (a cell of the former grid, under the pointer then) is no day of this grid:
    // it is forgotten, so that the release writes nothing until the pointer shows a day of the
    // grid now drawn.
    const bool resizing =
        mTracking.state == VNMouseTracking::kBannerStart || mTracking.state == VNMouseTracking::kBannerEnd;
    if (shift != 0 && resizing && !RectIsEmpty(mArea->DropHighlight())) {
      mArea->DropHighlight() = RWRect{};
      mArea->SetDirty(true);
    }
    // The scroll mark held is no mark of the day pressed any more (that day is drawn elsewhere,
    // its lines from the first again): holding the button scrolls nothing more.
    const bool scrolling =
        mTracking.state == VNMouseTracking::kScrollUp || mTracking.state == VNMouseTracking::kScrollDown;
    if (shift != 0 && scrolling) mTracking.state = VNMouseTracking::kNone;
  }

  const size_t cellCount = static_cast<size_t>(mWeekCount) * 7;
  if (!hadCells || mCellDates.empty() || mCellDates.front().CompareDateTime(keptFirstCell) != 0 ||
      static_cast<int64_t>(cellCount) != keptDayBits) {
    mDaySelection = SelectionBits(static_cast<int32_t>(cellCount));
    // The cell a Shift-click extends from numbers a cell of the grid that is gone.
    mArea->GetAdvancedProperties(true)->anchor_cell = 0;
  }
  mDays.assign(cellCount, VNDayRecord{});
  mWeeks.assign(mWeekCount, VNWeekRecord{});

  // A range that gives no weeks shows an empty grid: nothing to expand or place. The list is
  // held here while it is used, its memory given back to the view after it.
  InstanceList instances;
  instances.swap(mSpareSortedList);
  if (mWeekCount > 0) {
    const iCal::CICalendarTimezone& rangeZone = mRangeStart.GetTimezone();
    const iCal::CICalendarDateTime& first = mCellDates.front();
    const iCal::CICalendarDateTime& after = mCellDates.back();
    const iCal::CICalendarPeriod period(
        iCal::CICalendarDateTime(first.GetYear(), first.GetMonth(), first.GetDay(), 0, 0, 0, &rangeZone),
        iCal::CICalendarDateTime(after.GetYear(), after.GetMonth(), after.GetDay(), 0, 0, 0, &rangeZone));
    if (mArea->Calendar().IsVisible()) {
      ExpandEvents(mArea->Calendar(), period, instances);
      mMadeInstances.insert(mMadeInstances.end(), instances.begin(), instances.end());
      SortInstances(instances);
    }
    for (const int32_t id : mArea->CalendarIds()) {
      const auto found = iCal::CICalendar::sICalendars.find(id);
      if (found == iCal::CICalendar::sICalendars.end()) continue;
      auto* calendar = dynamic_cast<VNCalendar*>(found->second);
      if (calendar == nullptr || !calendar->IsVisible()) continue;
      calendar->AddListener(mArea);
      const size_t sorted = instances.size();
      ExpandEvents(*calendar, period, instances);
      mMadeInstances.insert(mMadeInstances.end(), instances.begin() + static_cast<std::ptrdiff_t>(sorted),
                            instances.end());
      SortInstances(instances);
    }
    mTimeTexts.Reset(!iCal::Is24HourClock());
    for (size_t i = 0; i < instances.size(); ++i) {
      if (i + 2 * kFetchAhead < instances.size() && instances[i + 2 * kFetchAhead])
        FetchInstance(*instances[i + 2 * kFetchAhead]);
      if (i + kFetchAhead < instances.size() && instances[i + kFetchAhead]) FetchEvent(*instances[i + kFetchAhead]);
      const iCal::CICalendarComponentExpanded* instance = instances[i].get();
      if (instance == nullptr) continue;
      if (instance->IsAllDay()) {
        AddBanner(*instance);
      } else {
        AddTimedItem(*instance);
      }
    }
  }
  instances.clear();
  mSpareSortedList.swap(instances);
  if (mViewRect.right - mViewRect.left >= 1e-5 && mViewRect.bottom - mViewRect.top >= 1e-5) LayoutEvents();

  const VNAdvancedProperties& settings = Settings();
  if (settings.banner_count != keptBannerBits) mBannerSelection = SelectionBits(settings.banner_count);
  if (settings.event_count != keptEventBits) mEventSelection = SelectionBits(settings.event_count);

  FindTrackedItem();
}

void VNOldMonthView::FindTrackedItem() {
  mTracking.item = nullptr;
  if (mTracking.state == VNMouseTracking::kEvent) {
    for (VNEvent* item : mTimedItems) {
      auto* line = static_cast<VNMonthEvent*>(item);
      if (line->Row() == mTracking.row) {
        mTracking.item = line;
        return;
      }
    }
  } else if (mTracking.state >= VNMouseTracking::kBanner && mTracking.state <= VNMouseTracking::kBannerEnd) {
    for (VNEvent* item : mBannerPieces) {
      auto* piece = static_cast<VNMonthEvent*>(item);
      if (piece->Row() != mTracking.row) continue;
      for (int32_t i = 0; i < mTracking.pieceCount && piece->nextPiece != nullptr; ++i) piece = piece->nextPiece;
      mTracking.item = piece;
      return;
    }
  }
}

void VNOldMonthView::AddTimedItem(const iCal::CICalendarComponentExpanded& instance) {
  const iCal::CICalendarDateTime& start = instance.GetInstanceStart();
  if (mArea->UnusedDaysMode() < 2 && !InRange(start)) return;
  if (mCellDates.empty()) return;
  int64_t dayIndex = (start - mCellDates.front()).GetTotalSeconds() / kSecondsPerDay;
  // A day on which the clocks change is shorter or longer than 86400 seconds: the count of whole
  // days is put right against the cell dates, so that the start lies in the day it names.
  const int64_t days = static_cast<int64_t>(mDays.size());
  while (dayIndex > 0 && dayIndex <= days && start.CompareDateTime(mCellDates[static_cast<size_t>(dayIndex)]) < 0)
    --dayIndex;
  while (dayIndex >= 0 && dayIndex < days && start.CompareDateTime(mCellDates[static_cast<size_t>(dayIndex + 1)]) >= 0)
    ++dayIndex;
  // An instance that starts before the first cell (one of the evening before that runs into it
  // included) or past the last has no day to go to: it is not shown. A line shows on the day it
  // starts, and the first day shows its own instance of a recurring evening event.
  if (dayIndex < 0 || dayIndex >= days || start.CompareDateTime(mCellDates.front()) < 0) return;

  auto* item = new VNMonthEvent(this);
  mTimedItems.Append(item);
  item->SetInstance(instance, SummaryOf(instance), false, false, false);
  item->span = 1;
  mDays[static_cast<size_t>(dayIndex)].items.push_back(VNDayRecord::Item{item->Row(), item});

  const VNAdvancedProperties& settings = Settings();
  if (settings.show_time != 0 && settings.event_times_valid != 0) {
    item->timeText = &mTimeTexts.Of(start.GetAdjustedTime(mArea->Timezone()));
  }
}

void VNOldMonthView::AddBanner(const iCal::CICalendarComponentExpanded& instance) {
  iCal::CICalendarDateTime s = instance.GetInstanceStart();
  iCal::CICalendarDateTime e = instance.GetInstanceEnd();  // exclusive
  bool cutStart = false;
  bool cutEnd = false;
  if (mArea->UnusedDaysMode() < 2) {
    if (s.CompareDateTime(mRangeEnd) >= 0 || e.CompareDateTime(mRangeStart) <= 0) return;
    if (s.CompareDateTime(mRangeStart) < 0) {
      s = mRangeStart;
      cutStart = true;
    }
    if (e.CompareDateTime(mRangeEnd) > 0) {
      e = mRangeEnd;
      cutEnd = true;
    }
  }
  const int32_t row = HostRowOf(instance);
  const char* summary = SummaryOf(instance);
  VNMonthEvent* previous = nullptr;
  for (uint32_t w = 1; w <= mWeekCount; ++w) {
    const size_t weekStart = static_cast<size_t>(w - 1) * 7;
    if (!(e.CompareDateTime(mCellDates[weekStart]) > 0 && s.CompareDateTime(mCellDates[weekStart + 7]) < 0)) continue;
    int16_t first = 0;
    int16_t last = 0;
    bool starts = false;
    bool ends = false;
    for (int16_t j = 1; j <= 7; ++j) {
      const iCal::CICalendarDateTime& day = mCellDates[weekStart + static_cast<size_t>(j) - 1];
      const iCal::CICalendarDateTime& next = mCellDates[weekStart + static_cast<size_t>(j)];
      if (!(e.CompareDateTime(day) > 0 && s.CompareDateTime(next) < 0)) continue;
      last = j;
      const bool hidden = IsColumnHidden(j);
      if (first == 0) {
        first = j;
        starts = !hidden && s.CompareDateTime(day) >= 0;
        ends = !hidden && e.CompareDateTime(next) <= 0;
      } else {
        ends = !hidden && e.CompareDateTime(next) <= 0;
      }
    }
    if (first == 0) continue;
    if (cutStart) {
      starts = false;
      cutStart = false;
    }
    if (cutEnd && ends) {
      ends = false;
      cutEnd = false;
    }
    auto* piece = new VNMonthEvent(this);
    mBannerPieces.Append(piece);
    piece->SetInstance(instance, summary, true, starts, ends);
    piece->firstColumn = first;
    piece->lastColumn = last;
    piece->span = static_cast<int16_t>(last - first + 1);
    piece->previousPiece = previous;
    if (previous != nullptr) previous->nextPiece = piece;
    previous = piece;
    mWeeks[w - 1].banners.push_back(VNWeekRecord::Banner{row, piece, 0});
  }
}
