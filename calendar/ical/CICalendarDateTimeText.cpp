// Text forms of a date-time, the current time, and the locale's clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CICalendarClock.h"
#include "CICalendarDateTime.h"
#include "CICalendarManager.h"
#include "CICalendarUtils.h"
#include "portable/Time.h"
#include "portable/WideText.h"
#include "win32/kernel32_text.h"

namespace iCal {

namespace {

// strtol of a copy of just the characters [from, from + n) of text.
int32_t ReadField(const char* text, size_t from, size_t n) {
  // Plain digits, the usual case, are added up directly; anything else goes to strtol.
  int32_t value = 0;
  size_t i = 0;
  for (; i < n; ++i) {
    const char c = text[from + i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  if (i == n) return value;
  char buf[8] = {};
  std::memcpy(buf, text + from, n);
  return static_cast<int32_t>(std::strtol(buf, nullptr, 10));
}

// Eight bytes of text as a number (its byte order does not matter to AllDigits).
uint64_t Word(const char* s) {
  uint64_t word;
  std::memcpy(&word, s, sizeof word);
  return word;
}

// Whether every byte of the word is an ASCII digit: its high half is 3 and adding 6 leaves it so.
bool AllDigits(uint64_t word) {
  constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ull;
  constexpr uint64_t kDigitHigh = 0x3030303030303030ull;
  return (word & kHighHalves) == kDigitHigh && ((word + 0x0606060606060606ull) & kHighHalves) == kDigitHigh;
}

}  // namespace

size_t CICalendarDateTime::FormatText(char (&text)[96]) const {
  const auto fits = [](int32_t v, int32_t most) { return v >= 0 && v <= most; };
  const bool plain = fits(mYear, 9999) && fits(mMonth, 99) && fits(mDay, 99) &&
                     (mDateOnly || (fits(mHours, 99) && fits(mMinutes, 99) && fits(mSeconds, 99)));
  if (plain) {
    // Every field fits its width: the text is the fields' digits, written directly because this
    // runs for every date-time a calendar writes.
    char* p = text;
    const auto two = [&p](int32_t v) {  // v in 0 to 99
      p[0] = static_cast<char>('0' + v / 10);
      p[1] = static_cast<char>('0' + v % 10);
      p += 2;
    };
    two(mYear / 100);
    two(mYear % 100);
    two(mMonth);
    two(mDay);
    if (!mDateOnly) {
      *p++ = 'T';
      two(mHours);
      two(mMinutes);
      two(mSeconds);
      if (mTimezone.GetUTC()) *p++ = 'Z';
    }
    *p = 0;
    return static_cast<size_t>(p - text);
  }
  // Fields out of their ranges (not normalised, negative): printf's form, cut at the longest
  // text of the kind.
  size_t limit;
  if (mDateOnly) {
    std::snprintf(text, sizeof text, "%04d%02d%02d", mYear, mMonth, mDay);
    limit = 10;
  } else if (mTimezone.GetUTC()) {
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", mYear, mMonth, mDay, mHours, mMinutes, mSeconds);
    limit = 18;
  } else {
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", mYear, mMonth, mDay, mHours, mMinutes, mSeconds);
    limit = 17;
  }
  text[limit] = 0;
  return std::strlen(text);
}

cdstring CICalendarDateTime::GetText() const {
  char text[96];
  FormatText(text);
  return cdstring(text);
}

void CICalendarDateTime::AppendText(std::string& out) const {
  char text[96];
  out.append(text, FormatText(text));
}


bool CICalendarDateTime::IsDateTimeText(const char* s, size_t len) {
  while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\t')) --len;
  if (len != 8 && len != 15 && len != 16) return false;
  // The digits are checked eight bytes at a time: the date, then (from the byte before the T,
  // with that byte and the T counted as digits) the time.
  if (!AllDigits(Word(s))) return false;
  if (len != 8) {
    char time[8];
    std::memcpy(time, s + 7, sizeof time);
    time[0] = time[1] = '0';
    if (!AllDigits(Word(time))) return false;
  }
  // Only the digits checked above are read.
  const auto two = [s](size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
  const int32_t month = two(4);
  const int32_t day = two(6);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, two(0) * 100 + two(2))) return false;
  if (len == 8) return true;
  if (s[8] != 'T' || (len == 16 && s[15] != 'Z')) return false;
  // Second 60 is a leap second, which RFC 5545 allows.
  return two(9) <= 23 && two(11) <= 59 && two(13) <= 60;
}

void CICalendarDateTime::ParseText(const char* s, size_t len) {
  if (len < 8) return;
  // Fields of plain digits, the usual case, are read in pairs once their digits are known;
  // others as ReadField reads them.
  const auto pair = [s](size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
  const auto field = [s, &pair](bool digits, size_t at, size_t width) {
    if (!digits) return ReadField(s, at, width);
    return width == 4 ? pair(at) * 100 + pair(at + 2) : pair(at);
  };
  const bool dateDigits = AllDigits(Word(s));
  mYear = field(dateDigits, 0, 4);
  mMonth = field(dateDigits, 4, 2);
  mDay = field(dateDigits, 6, 2);
  if (len >= 15 && s[8] == 'T') {
    char time[8];
    std::memcpy(time, s + 7, sizeof time);
    time[0] = time[1] = '0';  // the byte before the T and the T itself, counted as digits
    const bool timeDigits = AllDigits(Word(time));
    mHours = field(timeDigits, 9, 2);
    mMinutes = field(timeDigits, 11, 2);
    mSeconds = field(timeDigits, 13, 2);
    mDateOnly = false;
    mTimezone.SetUTC(len > 15 && s[15] == 'Z');
  } else {
    mDateOnly = true;
  }
  mPosixValid = false;
}

cdstring CICalendarDateTime::GetTime(bool twelveHour) const {
  char buf[33];
  if (twelveHour) {
    int hour = mHours % 12;
    if (hour == 0) hour = 12;
    std::snprintf(buf, sizeof buf, "%d:%02d %s", hour, mMinutes, mHours < 12 ? "AM" : "PM");
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d", mHours, mMinutes);
  }
  return cdstring(buf);
}

CICalendarDateTime CICalendarDateTime::GetNowUTC() {
  const std::time_t now = ClockNow();
  const CICalendarTimezone utc(true, cdstring());
  // Split into fields by the engine's own day count (every alarm read asks the time).
  const int64_t seconds = static_cast<int64_t>(now);
  int64_t year = 0;
  int32_t month = 1;
  int64_t day = 1;
  CivilFromDays(FloorDiv(seconds, 86400), year, month, day);
  const int32_t secondOfDay = static_cast<int32_t>(FloorMod(seconds, 86400));
  return CICalendarDateTime(ClampToInt32(year), month, static_cast<int32_t>(day), secondOfDay / 3600,
                            secondOfDay / 60 % 60, secondOfDay % 60, &utc);
}

namespace {

// The clock's time in the system's local zone; in UTC where the system cannot say it.
std::tm LocalFieldsNow() {
  const std::time_t now = ClockNow();
  std::tm t{};
  if (!tkport::LocalTime(now, &t) && !tkport::GmTime(now, &t)) t = std::tm{};
  return t;
}

}  // namespace

CICalendarDateTime CICalendarDateTime::GetToday(const CICalendarTimezone* zone) {
  const CICalendarTimezone z = zone != nullptr ? *zone : CICalendarManager::DefaultTimezone();
  if (z.IsFloating()) {
    const std::tm t = LocalFieldsNow();
    return CICalendarDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, zone);
  }
  CICalendarDateTime n = GetNowUTC();
  n.AdjustTimezone(z);
  n.mDateOnly = true;  // the time fields stay until a later Normalise clears them
  n.mPosixValid = false;
  return n;
}

CICalendarDateTime CICalendarDateTime::GetNow(const CICalendarTimezone* zone) {
  const CICalendarTimezone z = zone != nullptr ? *zone : CICalendarManager::DefaultTimezone();
  if (z.IsFloating()) {
    const std::tm t = LocalFieldsNow();
    return CICalendarDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, zone);
  }
  CICalendarDateTime n = GetNowUTC();
  n.AdjustTimezone(z);
  return n;
}

bool Is24HourClock() {
  // The user locale's time format, asked each time: the user may change it while the host runs.
  char16_t format[80] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, tkport::AsWCHAR(format), 80) <= 0)
    return false;
  for (const char16_t* c = format; *c != 0; ++c)
    if (*c == u'H') return true;
  return false;
}

}  // namespace iCal
