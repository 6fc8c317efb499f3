#include "CICalendarDateTimeSort.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

#include "CICalendarDateTimeKey.h"

namespace iCal {

namespace {

auto DateFields(const CICalendarDateTime& d) { return std::make_tuple(d.GetYear(), d.GetMonth(), d.GetDay()); }

auto AllFields(const CICalendarDateTime& d) {
  return std::make_tuple(d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHours(), d.GetMinutes(), d.GetSeconds());
}

// True when CompareDateTime orders every pair of the list by the same fields.
bool ComparesByFields(const CICalendarDateTimeList& list, bool& dateOnly) {
  if (list.empty()) return true;
  dateOnly = list.front().IsDateOnly();
  const CICalendarTimezone* zone = nullptr;
  for (const CICalendarDateTime& d : list) {
    if (d.IsDateOnly() != dateOnly) return false;
    if (dateOnly || d.GetTimezone().IsFloating()) continue;
    if (zone == nullptr)
      zone = &d.GetTimezone();
    else if (!zone->Identical(d.GetTimezone()))
      return false;
  }
  return true;
}

// The instant a value stands for: its posix time, a date-only value at the start of its day.
int64_t SortInstant(const CICalendarDateTime& d) {
  if (!d.IsDateOnly()) return d.GetPosixTime();
  CICalendarDateTime midnight(d);
  midnight.SetHours(0);
  midnight.SetMinutes(0);
  midnight.SetSeconds(0);
  return midnight.GetPosixTime();
}

}  // namespace

void SortDateTimes(CICalendarDateTimeList& list) {
  if (list.size() < 2) return;
  bool dateOnly = false;
  if (ComparesByFields(list, dateOnly)) {
    // Lists often come sorted already (one rule's instances); those are left as they are.
    const auto byDate = [](const CICalendarDateTime& a, const CICalendarDateTime& b) {
      return DateFields(a) < DateFields(b);
    };
    const auto byFields = [](const CICalendarDateTime& a, const CICalendarDateTime& b) {
      return AllFields(a) < AllFields(b);
    };
    if (dateOnly) {
      if (!std::is_sorted(list.begin(), list.end(), byDate)) std::stable_sort(list.begin(), list.end(), byDate);
    } else if (!std::is_sorted(list.begin(), list.end(), byFields)) {
      std::stable_sort(list.begin(), list.end(), byFields);
    }
    return;
  }
  struct Keyed {
    int64_t instant;
    int32_t timed;
    std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> fields;
    size_t index;
  };
  std::vector<Keyed> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    keys.push_back({SortInstant(list[i]), list[i].IsDateOnly() ? 0 : 1, AllFields(list[i]), i});
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    return std::tie(a.instant, a.timed, a.fields) < std::tie(b.instant, b.timed, b.fields);
  });
  CICalendarDateTimeList sorted;
  sorted.reserve(list.size());
  for (const Keyed& k : keys) sorted.push_back(list[k.index]);
  list.swap(sorted);
}

void RemoveRepeatedDateTimes(CICalendarDateTimeList& list) {
  if (list.size() < 2) return;
  CICalendarRepeatFilter filter(list.front());
  size_t kept = 1;  // list[0] to list[kept - 1] are kept
  for (size_t i = 1; i < list.size(); ++i) {
    if (!filter.IsNew(list[i], list.data(), kept)) continue;
    if (kept != i) list[kept] = list[i];
    ++kept;
  }
  list.resize(kept);
}

namespace {

int64_t WallSeconds(const CICalendarDateTime& d) {
  return ((d.DaysSince1970Wide() * 24 + d.GetHours()) * 60 + d.GetMinutes()) * 60 + d.GetSeconds();
}

}  // namespace

CICalendarRepeatFilter::CICalendarRepeatFilter(const CICalendarDateTime& first) { NoteInstant(first); }

bool CICalendarRepeatFilter::InstantsMayRepeat(const CICalendarDateTime& value) {
  return !value.IsDateOnly() && !value.IsUTC() && !value.GetTimezoneID().empty();
}

void CICalendarRepeatFilter::NoteInstant(const CICalendarDateTime& value) {
  if (!InstantsMayRepeat(value)) return;
  const int64_t instant = value.GetPosixTime();
  if (!mAnyInstant || instant > mLatestInstant) mLatestInstant = instant;
  mAnyInstant = true;
}

bool CICalendarRepeatFilter::IsNew(const CICalendarDateTime& value, const CICalendarDateTime* kept, size_t count) {
  if (count != 0 && value.CompareDateTime(kept[count - 1]) == 0) return false;
  if (!InstantsMayRepeat(value)) return true;
  const int64_t instant = value.GetPosixTime();
  // Only a value no later than the latest kept can stand for the instant of one of them; those
  // lie within the widest offset change of its wall-clock time.
  if (mAnyInstant && instant <= mLatestInstant) {
    const int64_t earliestWall = WallSeconds(value) - kWidestOffsetChange;
    for (size_t i = count; i-- > 0 && WallSeconds(kept[i]) >= earliestWall;)
      if (InstantsMayRepeat(kept[i]) && kept[i].GetPosixTime() == instant) return false;
  }
  NoteInstant(value);
  return true;
}

CICalendarDateTimeMatcher::CICalendarDateTimeMatcher(const CICalendarDateTimeList& values) : mValues(values) {
  mByFields.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const CICalendarDateTime& d = values[i];
    if (d.IsDateOnly())
      mByFields.push_back({d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0, 0, i});
    else
      mByFields.push_back({d.GetYear(), d.GetMonth(), d.GetDay(), 1, d.GetHours(), d.GetMinutes(), d.GetSeconds(), i});
    if (!d.IsDateOnly() && d.GetTimezone().HasZone()) mByInstant.push_back({d.GetPosixTime(), i});
  }
  std::sort(mByFields.begin(), mByFields.end(), [](const FieldKey& a, const FieldKey& b) {
    return std::tie(a.year, a.month, a.day, a.timed, a.hours, a.minutes, a.seconds, a.index) <
           std::tie(b.year, b.month, b.day, b.timed, b.hours, b.minutes, b.seconds, b.index);
  });
  std::sort(mByInstant.begin(), mByInstant.end(), [](const InstantKey& a, const InstantKey& b) {
    return std::tie(a.posix, a.index) < std::tie(b.posix, b.index);
  });
  // A field key orders normalised values as their wall keys do, so the neighbourhoods ascend
  // as the wall keys do.
  mNear.reserve(values.size());
  for (const CICalendarDateTime& d : values) {
    int64_t wall = 0;
    int64_t low = 0;
    int64_t high = 0;
    if (!WallKey(d, wall) || !FieldKeyOfSeconds(wall - kWidestOffsetChange, false, low) ||
        !FieldKeyOfSeconds(wall + kWidestOffsetChange, false, high))
      break;
    mNear.emplace_back(low, high);
  }
  std::sort(mNear.begin(), mNear.end());
}

bool CICalendarDateTimeMatcher::RemoveMatchedKeys(std::vector<int64_t>& keys, size_t from, bool dateOnly,
                                                  const CICalendarTimezone& zone) const {
  if (mNear.size() != mValues.size()) return false;
  size_t kept = from;
  size_t n = 0;  // the first neighbourhood that may hold the key asked
  for (size_t i = from; i < keys.size(); ++i) {
    const int64_t key = keys[i];
    while (n < mNear.size() && mNear[n].second < key) ++n;
    if (n < mNear.size() && mNear[n].first <= key && Contains(FromFieldKey(key, dateOnly, zone))) continue;
    keys[kept++] = key;
  }
  keys.resize(kept);
  return true;
}

bool CICalendarDateTimeMatcher::Contains(const CICalendarDateTime& x) const {
  const auto fieldLess = [](const FieldKey& a, const FieldKey& b) {
    return std::tie(a.year, a.month, a.day, a.timed, a.hours, a.minutes, a.seconds) <
           std::tie(b.year, b.month, b.day, b.timed, b.hours, b.minutes, b.seconds);
  };
  const auto sameDate = [&x](const FieldKey& k) {
    return k.year == x.GetYear() && k.month == x.GetMonth() && k.day == x.GetDay();
  };
  // A date-only side compares by date: x matches any value of its day, and a timed x matches
  // a date-only value of its day (those sort first within the day).
  const FieldKey dayStart{x.GetYear(), x.GetMonth(), x.GetDay(), 0, 0, 0, 0, 0};
  auto it = std::lower_bound(mByFields.begin(), mByFields.end(), dayStart, fieldLess);
  if (it != mByFields.end() && sameDate(*it) && (x.IsDateOnly() || it->timed == 0)) return true;
  if (x.IsDateOnly()) return false;

  // Timed values in equivalent zones compare by their fields.
  const FieldKey exact{x.GetYear(), x.GetMonth(), x.GetDay(), 1, x.GetHours(), x.GetMinutes(), x.GetSeconds(), 0};
  for (it = std::lower_bound(mByFields.begin(), mByFields.end(), exact, fieldLess);
       it != mByFields.end() && !fieldLess(exact, *it); ++it)
    if (mValues[it->index].GetTimezone().Equivalent(x.GetTimezone())) return true;

  // Timed values in other zones compare by instant.
  if (!x.GetTimezone().HasZone()) return false;
  const int64_t posix = x.GetPosixTime();
  auto at = std::lower_bound(mByInstant.begin(), mByInstant.end(), posix,
                             [](const InstantKey& k, int64_t p) { return k.posix < p; });
  for (; at != mByInstant.end() && at->posix == posix; ++at)
    if (!mValues[at->index].GetTimezone().Equivalent(x.GetTimezone())) return true;
  return false;
}

}  // namespace iCal
