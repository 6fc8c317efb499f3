// iCal::CICalendarDateTime: a broken-down civil date and time of day with a zone reference.
// The six fields may hold values outside their ranges (set by the engine's own arithmetic)
// until Normalise brings them back; comparisons across zones go through the posix time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CICalendarTimezone.h"
#include "cdstring.h"

// First day of the week for the month grid, 0 Sunday to 6 Saturday. The calendar area sets it
// from the user locale when the module starts.
extern int32_t gFirstDayOfWeek;

namespace iCal {

class CICalendarDuration;

class CICalendarDateTime {
 public:
  // 1970-01-01 00:00:00 in the current manager's default zone.
  CICalendarDateTime();
  // A date-only value; zone null means the manager's default zone. Not normalised.
  CICalendarDateTime(int32_t year, int32_t month, int32_t day, const CICalendarTimezone* zone = nullptr);
  // A date-time value; zone null means the manager's default zone. Not normalised.
  CICalendarDateTime(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t seconds,
                     const CICalendarTimezone* zone = nullptr);
  CICalendarDateTime(const CICalendarDateTime&) = default;
  CICalendarDateTime(CICalendarDateTime&&) noexcept = default;
  CICalendarDateTime& operator=(const CICalendarDateTime&) = default;
  CICalendarDateTime& operator=(CICalendarDateTime&&) noexcept = default;
  ~CICalendarDateTime() = default;

  // Fields. Setters store the value unchanged and clear the posix cache.
  int32_t GetYear() const { return mYear; }
  int32_t GetMonth() const { return mMonth; }
  int32_t GetDay() const { return mDay; }
  int32_t GetHours() const { return mHours; }
  int32_t GetMinutes() const { return mMinutes; }
  int32_t GetSeconds() const { return mSeconds; }
  bool IsDateOnly() const { return mDateOnly; }
  void SetYear(int32_t v) { mYear = v; Changed(); }
  void SetMonth(int32_t v) { mMonth = v; Changed(); }
  void SetDay(int32_t v) { mDay = v; Changed(); }
  void SetHours(int32_t v) { mHours = v; Changed(); }
  void SetMinutes(int32_t v) { mMinutes = v; Changed(); }
  void SetSeconds(int32_t v) { mSeconds = v; Changed(); }
  void SetDateOnly(bool v) { mDateOnly = v; Changed(); }

  const CICalendarTimezone& GetTimezone() const { return mTimezone; }
  void SetTimezone(const CICalendarTimezone& zone) { mTimezone = zone; Changed(); }
  bool IsUTC() const { return mTimezone.GetUTC(); }
  void SetUTC(bool utc) { mTimezone.SetUTC(utc); Changed(); }
  const cdstring& GetTimezoneID() const { return mTimezone.GetTimezoneID(); }
  void SetTimezoneID(const cdstring& tzid) { mTimezone.SetTimezoneID(tzid); Changed(); }

  // Carries every field into range (seconds into minutes ... days into months and years).
  // Overflowing values are carried in 64 bits; a year beyond the 32-bit range is clamped.
  void Normalise();

  CICalendarDateTime operator+(const CICalendarDuration& duration) const;
  CICalendarDuration operator-(const CICalendarDateTime& other) const;
  int32_t CompareDateTime(const CICalendarDateTime& other) const;
  bool operator==(const CICalendarDateTime& other) const { return CompareDateTime(other) == 0; }
  bool operator!=(const CICalendarDateTime& other) const { return CompareDateTime(other) != 0; }

  // Seconds since 1970-01-01 00:00:00 UTC, less the zone's offset; cached for zoned values.
  int64_t GetPosixTime() const;
  // Days from 1970-01-01 to the value's date (Gregorian calendar). The wide form never
  // overflows; the int32 form is clamped.
  int32_t DaysSince1970() const;
  int64_t DaysSince1970Wide() const;
  // 0 Sunday ... 6 Saturday.
  int32_t GetDayOfWeek() const;

  void AdjustTimezone(const CICalendarTimezone& zone);
  void AdjustToUTC();
  CICalendarDateTime GetAdjustedTime(const CICalendarTimezone& zone) const;

  // iCalendar DATE or DATE-TIME text (no TZID).
  cdstring GetText() const;
  // The same text, appended to out.
  void AppendText(std::string& out) const;
  // Reads iCalendar DATE or DATE-TIME text; texts shorter than 8 characters change nothing.
  void Parse(const cdstring& text) { ParseText(text.c_str(), text.length()); }
  // The same from the length bytes at text, which are followed by a 0.
  void ParseText(const char* text, size_t length);
  // Whether the text is an iCalendar DATE (YYYYMMDD) or DATE-TIME (YYYYMMDDThhmmss, with an
  // optional Z) naming a date and time that exist; blanks after it are allowed.
  static bool IsDateTimeText(const char* text, size_t length);
  // Time of day for display: "%d:%02d AM/PM" on the 12-hour clock, else "%02d:%02d".
  cdstring GetTime(bool twelveHour) const;

  static CICalendarDateTime GetNowUTC();
  static CICalendarDateTime GetToday(const CICalendarTimezone* zone = nullptr);
  static CICalendarDateTime GetNow(const CICalendarTimezone* zone = nullptr);

  // Calendar steps (each ends with Normalise but IsDayOfWeekInMonth and GetWeekNo).
  // frequency is an iCal::RecurrenceFrequency.
  void OffsetByFrequency(int32_t frequency, int32_t count);
  // Week numbers: weeks begin on weekStart (0 Sunday ... 6 Saturday, Monday by default) and
  // week 1 is the first week with at least four days in the year, so its first days may lie in
  // December before it (ISO 8601 for Monday). SetWeekNo moves the value to the same weekday in
  // week n of its year (n < 0 counts from the year's last week; 0 changes nothing); GetWeekNo
  // answers the week the value lies in, and weekYear the year that week belongs to.
  void SetWeekNo(int32_t n, int32_t weekStart = 1);
  int32_t GetWeekNo(int32_t weekStart = 1) const;
  int32_t GetWeekNo(int32_t weekStart, int32_t& weekYear) const;
  // 52 or 53: the weeks of a year counted as above.
  static int32_t WeeksInYear(int32_t year, int32_t weekStart = 1);
  void SetDayOfWeekInYear(int32_t n, int32_t weekday);
  void SetDayOfWeekInMonth(int32_t n, int32_t weekday);
  bool IsDayOfWeekInMonth(int32_t n, int32_t weekday) const;

  // The month grid of the days from this date up to last: rows of 7 cells, each
  // (year << 16) | (month << 8) | (day + 128) inside the range, (128 - day) outside;
  // today = (row, column), or (-1, -1) when today is not in the grid.
  void GetMonthGrid(const CICalendarDateTime& last, std::vector<std::vector<int32_t>>& weeks,
                    int32_t today[2]) const;

  // Sets every field from 64-bit values and normalises (for steps that may overflow 32 bits).
  void SetWideFields(int64_t year, int64_t month, int64_t day, int64_t hours, int64_t minutes, int64_t seconds);

 private:
  void Changed() { mPosixValid = false; }
  // Writes the text of GetText into text (0-terminated) and answers its length.
  size_t FormatText(char (&text)[96]) const;
  int32_t ZoneOffset() const;

  int32_t mYear = 1970;
  int32_t mMonth = 1;
  int32_t mDay = 1;
  int32_t mHours = 0;
  int32_t mMinutes = 0;
  int32_t mSeconds = 0;
  // The flags side by side and no virtual table, so that a date-time takes 72 bytes: the
  // instances of a month and the recurrence caches of a large calendar hold hundreds of
  // thousands of them, and their size is what a month of such a calendar costs in memory traffic.
  bool mDateOnly = false;
  mutable bool mPosixValid = false;
  CICalendarTimezone mTimezone;
  mutable int64_t mPosix = 0;
};

bool Is24HourClock();

}  // namespace iCal
