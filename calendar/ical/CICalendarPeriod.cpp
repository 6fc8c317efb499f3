/*
 * Reads, holds and writes a start/end or start/duration period. Start, end and duration are all
 * stored, and whichever was not given is derived from the other two. Parse records which form the
 * text had, and AppendText, behind both writers, follows that record.
 */
#include "CICalendarPeriod.h"

#include <string>

namespace iCal {

CICalendarPeriod::CICalendarPeriod(const CICalendarDateTime& start, const CICalendarDateTime& end)
    : mStart(start), mEnd(end), mDuration(end - start) {}

// The end stays fixed and the duration is recomputed; the written form stays as it was.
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
  // Under eight characters, the length of a bare date such as 20240115, the old start stays.
  if (before.size() > 7) mStart.Parse(cdstring(before.c_str()));
  // The duration may carry a sign ("+PT2H" is the same as "PT2H"); a '+' the text had is
  // remembered so that the period is written back as it was read.
  const bool signedDuration = after.size() > 1 && (after[0] == '+' || after[0] == '-') && after[1] == 'P';
  if (!after.empty() && (after[0] == 'P' || signedDuration)) {
    mDuration.Parse(cdstring(after.c_str()));
    mUseDuration = true;
    mDurationPlus = after[0] == '+';
    // Needs the start read above: 090000 with PT2H ends at 110000.
    mEnd = mStart + mDuration;
  } else {
    if (after.size() > 7) mEnd.Parse(cdstring(after.c_str()));
    mUseDuration = false;
    mDuration = mEnd - mStart;
  }
}

void CICalendarPeriod::Generate(std::ostream& os) const {
  std::string text;
  AppendText(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CICalendarPeriod::AppendText(std::string& out) const {
  mStart.AppendText(out);
  out.push_back('/');
  if (mUseDuration) {
    // SetStart or SetEnd may have turned the duration backward since the plus was read.
    if (mDurationPlus && mDuration.GetForward()) out.push_back('+');
    mDuration.AppendText(out);
  } else {
    mEnd.AppendText(out);
  }
}

cdstring CICalendarPeriod::GetText() const {
  std::string text;
  AppendText(text);
  return cdstring(text.c_str());
}

}  // namespace iCal
