// Numbers that order date-times as CompareDateTime orders them by their fields, so that sorting
// and searching compare integers instead of date-times.
//
// A wall key is the count of seconds from 1970-01-01 00:00 to the value's wall-clock time, its
// zone aside (a date-only value counts from the start of its day). Two values whose wall keys
// lie kWidestOffsetChange or more apart compare as their wall keys do, whatever their zones and
// whether they are date-only, so a search can settle on numbers everything but the values near
// its bounds.
//
// A key packs the fields into one 64-bit integer whose order is the lexicographic order of
// (year, month, day[, hours, minutes, seconds]): the year times 2^26, then 4 bits of month, 5
// of day, 5 of hours, 6 of minutes and 6 of seconds. Every normalised value fits; a field that
// does not (a value not yet normalised) makes the key unavailable, and the caller compares the
// date-times themselves instead.
#pragma once

#include <cstdint>

#include "CICalendarDateTime.h"
#include "CICalendarUtils.h"

namespace iCal {

// Offsets from UTC lie within a day either way, so two readings of one wall-clock time (in two
// zones, or as a floating time) stand for instants less than two days apart.
constexpr int64_t kWidestOffsetChange = 2 * 86400;

namespace datetimekey {
constexpr int64_t kYearUnit = int64_t(1) << 26;
inline bool Fits(int32_t v, int32_t bits) { return v >= 0 && v < (int32_t(1) << bits); }
}  // namespace datetimekey

// Orders as CompareDateTime orders two values when either is date-only: year, month, day.
inline bool DateKey(const CICalendarDateTime& d, int64_t& key) {
  using namespace datetimekey;
  if (!Fits(d.GetMonth(), 4) || !Fits(d.GetDay(), 5)) return false;
  key = int64_t(d.GetYear()) * kYearUnit + (int64_t(d.GetMonth()) << 22 | int64_t(d.GetDay()) << 17);
  return true;
}

// Orders as CompareDateTime orders two timed values in equivalent zones: every field.
inline bool FieldKey(const CICalendarDateTime& d, int64_t& key) {
  using namespace datetimekey;
  if (!DateKey(d, key) || !Fits(d.GetHours(), 5) || !Fits(d.GetMinutes(), 6) || !Fits(d.GetSeconds(), 6))
    return false;
  key += int64_t(d.GetHours()) << 12 | int64_t(d.GetMinutes()) << 6 | int64_t(d.GetSeconds());
  return true;
}

// The value a field key was made of, given its date-only flag and zone: equal to it in every
// field and zone.
inline CICalendarDateTime FromFieldKey(int64_t key, bool dateOnly, const CICalendarTimezone& zone) {
  const auto field = [key](int shift, int bits) { return static_cast<int32_t>((key >> shift) & ((1 << bits) - 1)); };
  CICalendarDateTime value(static_cast<int32_t>(key >> 26), field(22, 4), field(17, 5), field(12, 5), field(6, 6),
                           field(0, 6), &zone);
  if (dateOnly) value.SetDateOnly(true);
  return value;
}

// The six fields of a normalised value's field key as one count of seconds from 1970-01-01
// 00:00 (a date-only value's time of day included).
inline int64_t SecondsOfFieldKey(int64_t key) {
  const auto field = [key](int shift, int bits) { return static_cast<int32_t>((key >> shift) & ((1 << bits) - 1)); };
  return DaysFromCivil(key >> 26, field(22, 4), field(17, 5)) * 86400 +
         (int64_t(field(12, 5)) * 60 + field(6, 6)) * 60 + field(0, 6);
}

// The field key of the value that normalising the count of seconds from 1970-01-01 00:00 gives
// (the time of day cleared when date-only), as CICalendarDateTime::SetWideFields makes it; false
// when its year leaves 32 bits.
inline bool FieldKeyOfSeconds(int64_t seconds, bool dateOnly, int64_t& key) {
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t time = dateOnly ? 0 : seconds - days * 86400;
  int64_t year = 0;
  int32_t month = 1;
  int64_t day = 1;
  CivilFromDays(days, year, month, day);
  if (year < INT32_MIN || year > INT32_MAX) return false;
  key = year * datetimekey::kYearUnit + (int64_t(month) << 22 | day << 17 | (time / 3600) << 12 |
                                        (time / 60 % 60) << 6 | time % 60);
  return true;
}

// A count of seconds by which many field keys move: Apply(key, after) answers what
// FieldKeyOfSeconds(SecondsOfFieldKey(key) + seconds, dateOnly, after) answers for a normalised
// key (the time of day cleared when date-only). The count is split into days, hours, minutes
// and seconds once; while the day stays within the first 28 of the key's month, which every
// month has, Apply adds them to the fields in place instead of going through a count of days.
class FieldKeyStep {
 public:
  FieldKeyStep(int64_t seconds, bool dateOnly) : mSeconds(seconds), mDateOnly(dateOnly) {
    mDays = FloorDiv(seconds, 86400);
    const int64_t time = seconds - mDays * 86400;
    mHours = time / 3600;
    mMinutes = time / 60 % 60;
    mRest = time % 60;
  }

  bool Apply(int64_t key, int64_t& after) const {
    int64_t second = (key & 63) + mRest;
    int64_t carry = second >= 60;
    second -= carry * 60;
    int64_t minute = (key >> 6 & 63) + mMinutes + carry;
    carry = minute >= 60;
    minute -= carry * 60;
    int64_t hour = (key >> 12 & 31) + mHours + carry;
    carry = hour >= 24;
    hour -= carry * 24;
    const int64_t day = (key >> 17 & 31) + mDays + carry;
    if (day < 1 || day > 28) return FieldKeyOfSeconds(SecondsOfFieldKey(key) + mSeconds, mDateOnly, after);
    constexpr int64_t kBelowMonth = (int64_t(1) << 22) - 1;  // day and time of day
    after = (key & ~kBelowMonth) | day << 17;
    if (!mDateOnly) after |= hour << 12 | minute << 6 | second;
    return true;
  }

  int64_t GetSeconds() const { return mSeconds; }
  bool IsDateOnly() const { return mDateOnly; }

 private:
  int64_t mSeconds;
  bool mDateOnly;
  int64_t mDays;
  int64_t mHours;  // the rest of the count below a day, split
  int64_t mMinutes;
  int64_t mRest;
};

// The wall key of a value whose fields lie in their ranges (a date-only value's time aside);
// false for any other, which only CompareDateTime orders.
inline bool WallKey(const CICalendarDateTime& d, int64_t& seconds) {
  // Every month has its first 28 days: the length of the month is looked up for the others only.
  if (d.GetMonth() < 1 || d.GetMonth() > 12 || d.GetDay() < 1 ||
      (d.GetDay() > 28 && d.GetDay() > DaysInMonth(d.GetMonth(), d.GetYear())))
    return false;
  seconds = DaysFromCivil(d.GetYear(), d.GetMonth(), d.GetDay()) * 86400;
  if (d.IsDateOnly()) return true;
  if (d.GetHours() < 0 || d.GetHours() > 23 || d.GetMinutes() < 0 || d.GetMinutes() > 59 || d.GetSeconds() < 0 ||
      d.GetSeconds() > 59)
    return false;
  seconds += (int64_t(d.GetHours()) * 60 + d.GetMinutes()) * 60 + d.GetSeconds();
  return true;
}

}  // namespace iCal
