// The time texts of a rebuild's lines, by minute of the day.
#include "area/monthview/LineTimeTexts.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

void MakeText(const iCal::CICalendarDateTime& time, bool twelveHour, XF::UString& text) {
  // The leading space keeps a made text from being empty, which Of relies on.
  text.SetCString(" ");
  text.AppendUTF8(time.GetTime(twelveHour).c_str());
}

}  // namespace

void LineTimeTexts::Reset(bool twelveHour) {
  mTwelveHour = twelveHour;
  mByMinute.clear();
  mOther.clear();
}

const XF::UString& LineTimeTexts::Of(const iCal::CICalendarDateTime& time) {
  const int hours = time.GetHours();
  const int minutes = time.GetMinutes();
  // Such times would index outside the table; growing the deque at its end leaves earlier
  // references valid.
  if (hours < 0 || hours >= 24 || minutes < 0 || minutes >= 60) {
    mOther.emplace_back();
    MakeText(time, mTwelveHour, mOther.back());
    return mOther.back();
  }
  // Sized in full at once, so later calls never move texts already handed out.
  if (mByMinute.empty()) mByMinute.resize(kMinutesPerDay);
  // 13:05 is entry 785.
  XF::UString& text = mByMinute[static_cast<size_t>(hours * 60 + minutes)];
  if (text.IsEmpty()) MakeText(time, mTwelveHour, text);
  return text;
}
