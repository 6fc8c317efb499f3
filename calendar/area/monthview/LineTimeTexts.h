// LineTimeTexts: the time texts of one rebuild's lines (a space and the start time as the clock
// shows it), each made once per time of day: a month of a large calendar has thousands of lines
// at a few dozen times. The view keeps them with its lines, which point at them: every text
// answered stays where it is until the next Reset, which the next rebuild calls once its lines
// are gone. The clock (12 or 24 hours) is given to Reset, asked once per rebuild.
#pragma once

#include <deque>
#include <vector>

#include "CICalendarDateTime.h"
#include "Framework/UString.h"

class LineTimeTexts {
 public:
  // Forgets every text (the lines that pointed at them are gone); the next ones in this clock.
  void Reset(bool twelveHour);

  // The text of a line starting at the time of day of time (in the zone the area shows).
  const XF::UString& Of(const iCal::CICalendarDateTime& time);

 private:
  bool mTwelveHour = false;
  std::vector<XF::UString> mByMinute;  // by minute of the day, made when first asked
  std::deque<XF::UString> mOther;      // times outside the day's minutes, one text each
};
