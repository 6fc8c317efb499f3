// LineTimeTexts: the time texts of one rebuild's lines (a space and the start time as the clock
// shows it), each made once per time of day: a month of a large calendar has thousands of lines
// at a few dozen times. The clock (12 or 24 hours) is asked once, when the rebuild starts.
#pragma once

#include <vector>

#include "CICalendarDateTime.h"
#include "Framework/UString.h"

class LineTimeTexts {
 public:
  explicit LineTimeTexts(bool twelveHour) : mTwelveHour(twelveHour) {}

  // The text of a line starting at the time of day of time (in the zone the area shows).
  const XF::UString& Of(const iCal::CICalendarDateTime& time);

 private:
  bool mTwelveHour;
  std::vector<XF::UString> mByMinute;  // by minute of the day, made when first asked
  XF::UString mOther;                  // a time outside the day's minutes, made each time
};
