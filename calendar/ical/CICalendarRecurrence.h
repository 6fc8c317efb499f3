// iCal::CICalendarRecurrence: one recurrence rule (RRULE or EXRULE), read from and written as
// RRULE text, with the cache of its last expansion.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CICalendarDateTime.h"
#include "CICalendarFetch.h"
#include "CICalendarPeriod.h"
#include "cdstring.h"

namespace iCal {

enum RecurrenceFrequency : int32_t {
  eRecurrence_SECONDLY = 0,
  eRecurrence_MINUTELY = 1,
  eRecurrence_HOURLY = 2,
  eRecurrence_DAILY = 3,
  eRecurrence_WEEKLY = 4,
  eRecurrence_MONTHLY = 5,
  eRecurrence_YEARLY = 6,
};

enum RecurrenceWeekday : int32_t {
  eRecurrence_WEEKDAY_SU = 0,
  eRecurrence_WEEKDAY_MO = 1,
  eRecurrence_WEEKDAY_TU = 2,
  eRecurrence_WEEKDAY_WE = 3,
  eRecurrence_WEEKDAY_TH = 4,
  eRecurrence_WEEKDAY_FR = 5,
  eRecurrence_WEEKDAY_SA = 6,
};

using CICalendarDateTimeList = std::vector<CICalendarDateTime>;

class CICalendarRecurrence {
 public:
  // A BYDAY element: ordinal (0 for every such weekday) and weekday.
  using WeekdayNum = std::pair<int32_t, RecurrenceWeekday>;

  // Upper bounds that keep every expansion finite and its memory bounded, whatever the rule
  // and range: instances kept per generation, frequency steps per generation, candidates per
  // step. A generation that reaches one stops there, as if at the range end.
  static constexpr size_t kMaxInstances = 200000;
  static constexpr size_t kMaxSteps = 1000000;
  static constexpr size_t kMaxCandidates = 20000;

  CICalendarRecurrence() { Clear(); }
  CICalendarRecurrence(const CICalendarRecurrence&) = default;
  CICalendarRecurrence& operator=(const CICalendarRecurrence&) = default;
  virtual ~CICalendarRecurrence() = default;

  // Yearly, interval 1, no COUNT or UNTIL, no BY parts, week start MO, cache dropped.
  void Clear();
  // Replaces the rule by the rule of the RRULE text; reading stops at what it cannot read.
  // A text whose first part is not a FREQ the rule knows leaves the rule unusable.
  void Parse(const cdstring& text) { ParseText(text.c_str(), text.length()); }
  // The same from the length bytes at text, which are followed by a 0.
  void ParseText(const char* text, size_t length);
  // Writes the rule as RRULE text, without a line end; nothing for an unusable rule.
  void Generate(std::ostream& os) const;
  // The text that Generate writes, appended to out.
  void AppendText(std::string& out) const;
  cdstring GetText() const;

  // Whether the rule has a frequency: false after reading a text without a FREQ it knows. An
  // unusable rule yields no instance (a component with it occurs at its start alone).
  bool IsUsable() const { return mUsable; }

  // Appends to out the instances i with range start <= i < range end (see the source).
  void Expand(const CICalendarDateTime& start, const CICalendarPeriod& range, CICalendarDateTimeList& out);
  // The same as field keys (CICalendarDateTimeKey.h) appended to keys, when the cache holds its
  // values as keys (see the source): then every value is in the zone GetKeyedZone answers and
  // date-only as IsKeyedDateOnly answers. False, with keys unchanged, otherwise.
  bool ExpandKeys(const CICalendarDateTime& start, const CICalendarPeriod& range, std::vector<int64_t>& keys);
  // The shared copy (CICalendarSharedZones.h) of the zone of a cache kept as keys; null for a
  // cache of date-times.
  const CICalendarTimezone* GetKeyedZone() const { return mKeyed ? mKeyedZone : nullptr; }
  bool IsKeyedDateOnly() const { return mKeyedDateOnly; }
  // The two generation paths: append instances from start up to (excluding) upto; true when
  // the rule ran out (COUNT reached or an instance beyond UNTIL).
  bool SimpleExpand(const CICalendarDateTime& start, const CICalendarDateTime& upto, CICalendarDateTimeList& items);
  bool ComplexExpand(const CICalendarDateTime& start, const CICalendarDateTime& upto, CICalendarDateTimeList& items);

  // A rule with all nine BY lists empty.
  bool IsSimpleRule() const;

  // Candidate-set builders, one per frequency, and their steps.
  void GenerateYearlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  void GenerateMonthlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  void GenerateWeeklySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  void GenerateDailySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  void GenerateHourlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  void GenerateMinutelySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  void GenerateSecondlySet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;
  // The builder of the rule's frequency.
  void GenerateSet(const CICalendarDateTime& anchor, CICalendarDateTimeList& items) const;

  void ByMonthExpand(CICalendarDateTimeList& items) const;
  void ByWeekNoExpand(CICalendarDateTimeList& items) const;
  void ByYearDayExpand(CICalendarDateTimeList& items) const;
  void ByMonthDayExpand(CICalendarDateTimeList& items) const;
  void ByDayExpandYearly(CICalendarDateTimeList& items) const;
  void ByDayExpandMonthly(CICalendarDateTimeList& items) const;
  void ByDayExpandWeekly(CICalendarDateTimeList& items) const;
  void ByHourExpand(CICalendarDateTimeList& items) const;
  void ByMinuteExpand(CICalendarDateTimeList& items) const;
  void BySecondExpand(CICalendarDateTimeList& items) const;

  void ByMonthLimit(CICalendarDateTimeList& items) const;
  void ByWeekNoLimit(CICalendarDateTimeList& items) const;
  void ByYearDayLimit(CICalendarDateTimeList& items) const;
  void ByMonthDayLimit(CICalendarDateTimeList& items) const;
  void ByDayLimit(CICalendarDateTimeList& items) const;
  void ByHourLimit(CICalendarDateTimeList& items) const;
  void ByMinuteLimit(CICalendarDateTimeList& items) const;
  void BySecondLimit(CICalendarDateTimeList& items) const;
  void BySetPosLimit(CICalendarDateTimeList& items) const;

  // Rule fields.
  RecurrenceFrequency GetFreq() const { return mFreq; }
  void SetFreq(RecurrenceFrequency freq) { mFreq = freq; mUsable = true; ClearCache(); }
  bool GetUseUntil() const { return mUseUntil; }
  const CICalendarDateTime& GetUntil() const { return mUntil; }
  void SetUntil(const CICalendarDateTime& until) { mUseUntil = true; mUseCount = false; mUntil = until; ClearCache(); }
  bool GetUseCount() const { return mUseCount; }
  int32_t GetCount() const { return mCount; }
  void SetCount(int32_t count) { mUseCount = true; mUseUntil = false; mCount = count < 1 ? 1 : count; ClearCache(); }
  int32_t GetInterval() const { return mInterval; }
  void SetInterval(int32_t interval) { mInterval = interval < 1 ? 1 : interval; ClearCache(); }
  const std::vector<int32_t>& GetBySeconds() const { return mBySeconds; }
  const std::vector<int32_t>& GetByMinutes() const { return mByMinutes; }
  const std::vector<int32_t>& GetByHours() const { return mByHours; }
  const std::vector<WeekdayNum>& GetByDay() const { return mByDay; }
  const std::vector<int32_t>& GetByMonthDay() const { return mByMonthDay; }
  const std::vector<int32_t>& GetByYearDay() const { return mByYearDay; }
  const std::vector<int32_t>& GetByWeekNo() const { return mByWeekNo; }
  const std::vector<int32_t>& GetByMonth() const { return mByMonth; }
  const std::vector<int32_t>& GetBySetPos() const { return mBySetPos; }
  RecurrenceWeekday GetWeekStart() const { return mWeekstart; }

  // Drops the cache, so that the next Expand generates anew. A start that compares equal to the
  // cached one keeps the cache (and the form of the earlier start), so a component whose start
  // changes drops it.
  void DropCache() { ClearCache(); }

  // Cache state.
  bool IsCacheValid() const { return mCached; }
  bool IsCacheComplete() const { return mFullyCached; }
  const CICalendarDateTime& GetCacheStart() const { return mCacheStart; }
  const CICalendarDateTime& GetCacheUpto() const { return mCacheUpto; }
  CICalendarDateTimeList GetCachedItems() const;
  // For a walk over many rules, which asks memory for what Expand will read some rules ahead
  // (CICalendarFetch.h): the cache's own fields, and, once those have come, the first values
  // of the range last asked (the month redrawn, most often). Hints only: nothing changes.
  [[gnu::always_inline]] void FetchCacheFields() const {
    FetchLines(&mCached,
               size_t(reinterpret_cast<const char*>(&mCacheUpto + 1) - reinterpret_cast<const char*>(&mCached)));
  }
  [[gnu::always_inline]] void FetchCachedSlice() const {
    constexpr size_t kValues = 4;  // the rest follow in order, which memory sees coming
    constexpr size_t kKeys = 32;    // as many lines of keys
    if (!mSliceValid || mSlice.first >= mSlice.last) return;
    if (mKeyed) {
      if (mSlice.last <= mCacheKeys.size())
        FetchLines(mCacheKeys.data() + mSlice.first, std::min(mSlice.last - mSlice.first, kKeys) * sizeof(int64_t));
    } else if (mSlice.last <= mRecurrences.size()) {
      FetchLines(mRecurrences.data() + mSlice.first,
                 std::min(mSlice.last - mSlice.first, kValues) * sizeof(CICalendarDateTime));
    }
  }

 private:
  void ClearCache();
  // Generates the cache anew when it does not hold the range, and finds the range in it.
  void Refresh(const CICalendarDateTime& start, const CICalendarPeriod& range);
  // Keeps the cache as keys when its values allow it (see the source); false otherwise.
  bool KeepAsKeys();
  // Finds mSlice for the range's wall keys in keys, which are wall keys or, with fieldKeys, field
  // keys; false when the range's ends have no such keys.
  bool FindSlice(const std::vector<int64_t>& keys, bool fieldKeys, const CICalendarPeriod& range);

  RecurrenceFrequency mFreq = eRecurrence_YEARLY;
  bool mUsable = true;
  bool mUseUntil = false;
  CICalendarDateTime mUntil;
  bool mUseCount = false;
  int32_t mCount = 0;
  int32_t mInterval = 1;
  std::vector<int32_t> mBySeconds;
  std::vector<int32_t> mByMinutes;
  std::vector<int32_t> mByHours;
  std::vector<WeekdayNum> mByDay;
  std::vector<int32_t> mByMonthDay;
  std::vector<int32_t> mByYearDay;
  std::vector<int32_t> mByWeekNo;
  std::vector<int32_t> mByMonth;
  std::vector<int32_t> mBySetPos;
  RecurrenceWeekday mWeekstart = eRecurrence_WEEKDAY_MO;

  // The places in the cache of the last range asked (CICalendarRecurrenceExpand.cpp): values
  // from first on may lie in it, from inner on they do, from innerEnd on they may, from last on
  // they do not. Found for the range's wall keys from and to.
  struct CachedSlice {
    int64_t from = 0;
    int64_t to = 0;
    size_t first = 0;
    size_t inner = 0;
    size_t innerEnd = 0;
    size_t last = 0;
  };

  bool mCached = false;
  bool mFullyCached = false;
  // The cached values are normalised and ascending by wall-clock time: a range is found by
  // halving their wall keys (CICalendarRecurrenceExpand.cpp).
  bool mCacheAscending = false;
  bool mSliceValid = false;  // mSlice holds the last range asked of this cache
  // The cache is kept as the field keys of its values (mCacheKeys), mRecurrences empty: every
  // value normalised, ascending, in one zone (mKeyedZone), date-only or not alike
  // (mKeyedDateOnly) and, when date-only, without a time of day.
  bool mKeyed = false;
  bool mKeyedDateOnly = false;
  const CICalendarTimezone* mKeyedZone = nullptr;
  // What a question of a keyed cache reads lies together from mCached to mCacheUpto.
  std::vector<int64_t> mCacheKeys;  // the field keys of the values, when the cache is keyed
  CachedSlice mSlice;
  CICalendarDateTime mCacheStart;
  CICalendarDateTime mCacheUpto;
  CICalendarDateTimeList mRecurrences;
  std::vector<int64_t> mCacheWallKeys;  // of the cached values, while they are ascending
  bool mCutShort = false;  // the last generation stopped at a limit of the class
  // The last candidate set built reached kMaxCandidates and lacks candidates: the generation
  // stops before it rather than yield a wrong set (BYSETPOS would pick from what is left).
  mutable bool mSetCutShort = false;
  int32_t mStartWeekday = -1;  // of the start of the last general expansion (-1 before one)
};

}  // namespace iCal
