// iCal::CICalendarDuration: the iCalendar DURATION value. The five counts are magnitudes; the
// sign lives in the forward flag.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cdstring.h"

namespace iCal {

class CICalendarDuration {
 public:
  CICalendarDuration() = default;
  explicit CICalendarDuration(int64_t seconds) { SetDuration(seconds); }
  CICalendarDuration(const CICalendarDuration&) = default;
  CICalendarDuration& operator=(const CICalendarDuration&) = default;
  virtual ~CICalendarDuration() = default;

  // Whole weeks when the seconds are a multiple of seven days, else days, hours, minutes and
  // seconds (counts that do not fit 32 bits are clamped).
  void SetDuration(int64_t seconds);
  // sign × ((((weeks × 7 + days) × 24 + hours) × 60 + minutes) × 60 + seconds), in 64 bits.
  int64_t GetTotalSeconds() const;

  // Reads iCalendar DURATION text (blanks may follow it), weeks beside days or a time
  // included, which are then held as days (P1W6DT15H as 13 days 15 hours). True when the whole
  // text was read; otherwise the counts hold what was read before the text broke off.
  bool Parse(const cdstring& text) { return ParseText(text.c_str()); }
  // The same from a 0-terminated text.
  bool ParseText(const char* text);
  void Generate(std::ostream& os) const;
  // The text that Generate writes, appended to out.
  void AppendText(std::string& out) const;
  cdstring GetText() const;

  bool GetForward() const { return mForward; }
  int32_t GetWeeks() const { return mWeeks; }
  int32_t GetDays() const { return mDays; }
  int32_t GetHours() const { return mHours; }
  int32_t GetMinutes() const { return mMinutes; }
  int32_t GetSeconds() const { return mSeconds; }
  void SetForward(bool v) { mForward = v; }
  void SetWeeks(int32_t v) { mWeeks = v; }
  void SetDays(int32_t v) { mDays = v; }
  void SetHours(int32_t v) { mHours = v; }
  void SetMinutes(int32_t v) { mMinutes = v; }
  void SetSeconds(int32_t v) { mSeconds = v; }

 private:
  bool mForward = true;
  int32_t mWeeks = 0;
  int32_t mDays = 0;
  int32_t mHours = 0;
  int32_t mMinutes = 0;
  int32_t mSeconds = 0;
};

}  // namespace iCal
