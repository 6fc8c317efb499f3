#include "CICalendarVAlarm.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarValue.h"
#include "CICalendarVAlarmActions.h"

namespace iCal {

namespace {

const char* const kAlarmStatus = "X-KALVERTO-ALARM-STATUS";
const char* const kLastTrigger = "X-KALVERTO-LAST-TRIGGER";
// A trigger further in the past than this has been missed and is not announced any more.
const int64_t kMissedAfterSeconds = 86400;

CICalendarVAlarm::NowFunction sNow = &CICalendarDateTime::GetNowUTC;

// from + steps × interval seconds; a product beyond 64 bits is clamped (the date arithmetic
// then clamps the year).
CICalendarDateTime StepsAfter(const CICalendarDateTime& from, int64_t steps, int64_t interval) {
  const int64_t limit = std::numeric_limits<int64_t>::max();
  int64_t total = 0;
  if (interval != 0 && steps > limit / std::llabs(interval)) total = interval > 0 ? limit : -limit;
  else total = steps * interval;
  return from + CICalendarDuration(total);
}

// Whether then lies more than seconds before now (now - then, as the date-times subtract). Wall
// keys further apart than that by the widest offset change settle it without asking a zone for
// an offset, as for the alarms of past events read from a file; only values near the bound
// subtract.
bool BehindByMoreThan(const CICalendarDateTime& now, const CICalendarDateTime& then, int64_t seconds) {
  int64_t nowKey = 0;
  int64_t thenKey = 0;
  if (!now.IsDateOnly() && !then.IsDateOnly() && WallKey(now, nowKey) && WallKey(then, thenKey)) {
    const int64_t apart = nowKey - thenKey;
    if (apart > seconds + kWidestOffsetChange) return true;
    if (apart < seconds - kWidestOffsetChange) return false;
  }
  return (now - then).GetTotalSeconds() > seconds;
}

// A date as the time that begins it (in the date's zone): alarms are due at a time of day.
void MakeStartOfDay(CICalendarDateTime& dt) {
  if (!dt.IsDateOnly()) return;
  dt.SetDateOnly(false);
  dt.SetHours(0);
  dt.SetMinutes(0);
  dt.SetSeconds(0);
}

// The date-time of an absolute TRIGGER. One written without VALUE=DATE-TIME (as in the to-do
// example of RFC 5545) is not read as the DURATION a TRIGGER holds by default; its text is a
// date-time all the same, and is taken for one rather than leaving the alarm an hour after the
// start. The property keeps the text as it was read.
bool ReadAbsoluteTrigger(const CICalendarProperty& trigger, CICalendarDateTime& out) {
  const CICalendarValue* value = trigger.GetValue();
  if (const auto* on = ValueAs<CICalendarDateTimeValue>(value)) {
    out = on->GetValue();
    return true;
  }
  const auto* unread = ValueAs<CICalendarDummyValue>(value);
  if (unread == nullptr || unread->GetType() != CICalendarValue::eValueType_Duration) return false;
  const cdstring& text = unread->GetValue();
  if (!CICalendarDateTime::IsDateTimeText(text.c_str(), static_cast<size_t>(text.length()))) return false;
  out.Parse(text);
  if (trigger.HasAttribute("TZID")) out.SetTimezoneID(trigger.GetAttributeValue("TZID"));
  return true;
}

}  // namespace

CICalendarVAlarm::CICalendarVAlarm(int32_t calendarRef, int32_t serial)
    : CICalendarComponent(calendarRef, serial),
      mAction(new CICalendarVAlarmDisplay),
      mTriggerOffset(3600),
      mRepeatInterval(300) {}

CICalendarVAlarm::CICalendarVAlarm(const CICalendarVAlarm& other)
    : CICalendarComponent(other),
      mActionKind(other.mActionKind),
      mAction(other.mAction->Clone()),
      mTriggerAbsolute(other.mTriggerAbsolute),
      mTriggerOn(other.mTriggerOn),
      mTriggerOffset(other.mTriggerOffset),
      mRelatedToStart(other.mRelatedToStart),
      mRepeatCount(other.mRepeatCount),
      mRepeatInterval(other.mRepeatInterval),
      mNextTriggerComputed(false),
      mStatus(other.mStatus),
      mLastTrigger(other.mLastTrigger),
      mNextTrigger(other.mNextTrigger),
      mRepeatsDone(other.mRepeatsDone) {
  // The copy is timed anew (its owner may be moved before it is filed): a COMPLETED worked out
  // from the original's times does not hold for it, one read from the text does.
  if (mStatus == eStatus_Completed) {
    mStatus = eStatus_Pending;
    ReadStatus();
  }
}

CICalendarVAlarm::~CICalendarVAlarm() {
  RemoveNotification(this);
  delete mAction;
}

void CICalendarVAlarm::Finalise() {
  CICalendarComponent::Finalise();

  // Each property is looked up once and its value read where it lies: the alarm has no master
  // to fall back to, so its first property of a name is what LoadValue would read.
  if (const CICalendarProperty* property = FindProperty("ACTION")) {
    const auto* text = ValueAs<CICalendarPlainTextValue>(property->GetValue());
    const cdstring& action = text != nullptr ? text->GetValue() : cdstring::sEmpty;
    if (action == "AUDIO") mActionKind = eAction_Audio;
    else if (action == "DISPLAY") mActionKind = eAction_Display;
    else if (action == "EMAIL") mActionKind = eAction_Email;
    else if (action == "PROCEDURE") mActionKind = eAction_Procedure;
    else mActionKind = eAction_Unknown;
    InitAction();
  }

  if (const CICalendarProperty* trigger = FindProperty("TRIGGER")) {
    const CICalendarValue* value = trigger->GetValue();
    CICalendarDateTime on;
    if (ReadAbsoluteTrigger(*trigger, on)) {
      // A trigger given as a date is due when the day begins. Kept a date, it would compare
      // equal to every time of that day, which leaves the queue of notifications without an
      // order (a removed alarm's notification could stay in it), and its repetitions would
      // never move on from the date.
      mTriggerOn = on;
      MakeStartOfDay(mTriggerOn);
      mTriggerAbsolute = true;
    } else if (const auto* offset = ValueAs<CICalendarDurationValue>(value)) {
      mTriggerOffset = offset->GetValue();
      mTriggerAbsolute = false;
      if (!trigger->HasAttribute("RELATED")) {
        mRelatedToStart = true;
      } else {
        const cdstring& related = trigger->GetAttributeValue("RELATED");
        if (related == "START") mRelatedToStart = true;
        else if (related == "END") mRelatedToStart = false;
      }
    }
  }

  LoadValue("REPEAT", mRepeatCount, CICalendarValue::eValueType_Integer);
  // A count of repetitions below 0 means none: otherwise an alarm already announced, or missed,
  // would never count its repetitions done and would be announced again and again.
  if (mRepeatCount < 0) mRepeatCount = 0;
  LoadValue("DURATION", mRepeatInterval);

  ReadStatus();
  LoadValue(kLastTrigger, mLastTrigger);
}

void CICalendarVAlarm::ReadStatus() {
  if (const CICalendarProperty* property = FindProperty(kAlarmStatus)) {
    const auto* text = ValueAs<CICalendarPlainTextValue>(property->GetValue());
    const cdstring& status = text != nullptr ? text->GetValue() : cdstring::sEmpty;
    if (status == "COMPLETED") mStatus = eStatus_Completed;
    else if (status == "DISABLED") mStatus = eStatus_Disabled;
    else mStatus = eStatus_Pending;
  }
}

void CICalendarVAlarm::InitAction() {
  delete mAction;
  mAction = nullptr;
  switch (mActionKind) {
    case eAction_Audio: mAction = new CICalendarVAlarmAudio; break;
    case eAction_Display: mAction = new CICalendarVAlarmDisplay; break;
    case eAction_Email: mAction = new CICalendarVAlarmEmail; break;
    default: mAction = new CICalendarVAlarmUnknown; break;
  }
  mAction->Load(*this);
}

void CICalendarVAlarm::Added() {
  AddNotification(this);
  CICalendarComponent::Added();
}

void CICalendarVAlarm::Removed() {
  RemoveNotification(this);
  CICalendarComponent::Removed();
}

void CICalendarVAlarm::Changed() {
  // A COMPLETED worked out from the times before the change no longer holds (an event moved
  // from the past into the future is due again): the status is the one read, and the next
  // computation finishes the alarm again when its times still say so.
  mStatus = eStatus_Pending;
  ReadStatus();
  mNextTriggerComputed = false;
  ChangeNotification(this);
}

void CICalendarVAlarm::OwnerTimesChanged() { Changed(); }

void CICalendarVAlarm::GetFirstTrigger(CICalendarDateTime& out) const {
  if (mTriggerAbsolute) {
    out = mTriggerOn;
    return;
  }
  if (const auto* owner = GetOwner() != nullptr ? GetOwner()->AsRecurring() : nullptr) {
    CICalendarDateTime base = mRelatedToStart ? owner->GetStart() : owner->GetEnd();
    // An all-day owner's trigger falls at a time of day (-PT15H is 09:00 the day before): the
    // offset counts from the day's midnight, and a date-only sum would drop its hours.
    MakeStartOfDay(base);
    out = base + mTriggerOffset;
  }
}

void CICalendarVAlarm::InitNextTrigger() {
  if (mStatus == eStatus_Completed) return;
  mNextTriggerComputed = true;
  const CICalendarDateTime now = sNow();
  mRepeatsDone = 0;
  CICalendarDateTime trigger;  // 1970-01-01 00:00:00
  GetFirstTrigger(trigger);

  // Walk the repetitions up to now: stop at the first that is still ahead. The walk jumps
  // straight to its end where that can be computed, so a huge REPEAT never means a long loop.
  const int64_t interval = mRepeatInterval.GetTotalSeconds();
  if (mRepeatCount > 0 && interval > 0) {
    const int64_t behind = (now - trigger).GetTotalSeconds();
    const int64_t skip = std::min<int64_t>(behind / interval - 1, mRepeatCount);
    if (skip > 0) {
      const CICalendarDateTime t = StepsAfter(trigger, skip, interval);
      if (t.CompareDateTime(now) <= 0) {
        trigger = t;
        mRepeatsDone = static_cast<int32_t>(skip);
      }
    }
  }
  while (mRepeatsDone < mRepeatCount) {
    const CICalendarDateTime t = trigger + mRepeatInterval;
    if (t.CompareDateTime(now) > 0) break;
    if (interval <= 0) {
      // Repetitions that never move forward are all due once the first one is.
      trigger = StepsAfter(trigger, int64_t(mRepeatCount) - mRepeatsDone, interval);
      mRepeatsDone = mRepeatCount;
      break;
    }
    ++mRepeatsDone;
    trigger = t;
  }

  // Already announced, or missed by more than a day: move on to the next repetition, or finish.
  if (trigger.CompareDateTime(mLastTrigger) == 0 || BehindByMoreThan(now, trigger, kMissedAfterSeconds)) {
    if (mRepeatsDone == mRepeatCount) {
      mStatus = eStatus_Completed;
      return;
    }
    trigger = trigger + mRepeatInterval;
    ++mRepeatsDone;
  }
  mNextTrigger = trigger;
}

calstore::CCalendarNotification* CICalendarVAlarm::MakeNotification() {
  if (mStatus != eStatus_Pending) return nullptr;
  if (!mNextTriggerComputed) InitNextTrigger();
  if (mStatus != eStatus_Pending) return nullptr;
  CICalendarDateTime due = mNextTrigger;
  due.AdjustToUTC();
  return new calstore::CCalendarNotification(due, this);
}

void CICalendarVAlarm::SetNowFunction(NowFunction now) { sNow = now != nullptr ? now : &CICalendarDateTime::GetNowUTC; }

}  // namespace iCal
