// iCal::CICalendarPeriod: the iCalendar PERIOD value, a start with an end or a duration.
// end = start + duration whichever the text held; the flag says which one the text shows.
#pragma once

#include <ostream>
#include <string>

#include "CICalendarDateTime.h"
#include "CICalendarDuration.h"

namespace iCal {

class CICalendarPeriod {
 public:
  CICalendarPeriod() = default;
  CICalendarPeriod(const CICalendarDateTime& start, const CICalendarDateTime& end);
  CICalendarPeriod(const CICalendarPeriod&) = default;
  CICalendarPeriod& operator=(const CICalendarPeriod&) = default;
  virtual ~CICalendarPeriod() = default;

  // Reads "start/end" or "start/duration" (the duration signed or not); a text without "/"
  // changes nothing.
  void Parse(const cdstring& text);
  void Generate(std::ostream& os) const;
  // The text that Generate writes, appended to out.
  void AppendText(std::string& out) const;
  cdstring GetText() const;

  const CICalendarDateTime& GetStart() const { return mStart; }
  const CICalendarDateTime& GetEnd() const { return mEnd; }
  const CICalendarDuration& GetDuration() const { return mDuration; }
  bool GetUseDuration() const { return mUseDuration; }
  // Changing one side directly leaves the other as it was; these keep both in step.
  void SetStart(const CICalendarDateTime& start);
  void SetEnd(const CICalendarDateTime& end);

 private:
  CICalendarDateTime mStart;
  CICalendarDateTime mEnd;
  CICalendarDuration mDuration;
  bool mUseDuration = false;
  bool mDurationPlus = false;  // the duration's text began with '+'
};

}  // namespace iCal
