#include "CICalendarPeriod.h"

#include <sstream>
#include <string>

namespace iCal {

CICalendarPeriod::CICalendarPeriod(const CICalendarDateTime& start, const CICalendarDateTime& end)
    : mStart(start), mEnd(end), mDuration(end - start) {}

void CICalendarPeriod::SetStart(const CICalendarDateTime& start) {
  mStart = start;
  mDuration = mEnd - mStart;
}

void CICalendarPeriod::SetEnd(const CICalendarDateTime& end) {
  mEnd = end;
  mDuration = mEnd - mStart;
}

void CICalendarPeriod::Parse(const cdstring& text) {
  const uint64_t slash = text.find('/');
  if (slash == cdstring::npos) return;
  const std::string all(text.c_str());
  const std::string before = all.substr(0, static_cast<size_t>(slash));
  const std::string after = all.substr(static_cast<size_t>(slash) + 1);
  if (before.size() > 7) mStart.Parse(cdstring(before.c_str()));
  if (!after.empty() && after[0] == 'P') {
    mDuration.Parse(cdstring(after.c_str()));
    mUseDuration = true;
    mEnd = mStart + mDuration;
  } else {
    if (after.size() > 7) mEnd.Parse(cdstring(after.c_str()));
    mUseDuration = false;
    mDuration = mEnd - mStart;
  }
}

void CICalendarPeriod::Generate(std::ostream& os) const {
  os << mStart.GetText().c_str() << '/';
  if (mUseDuration)
    mDuration.Generate(os);
  else
    os << mEnd.GetText().c_str();
}

cdstring CICalendarPeriod::GetText() const {
  std::ostringstream os;
  Generate(os);
  return cdstring(os.str().c_str());
}

}  // namespace iCal
