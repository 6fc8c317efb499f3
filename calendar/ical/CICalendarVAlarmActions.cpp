#include "CICalendarVAlarmActions.h"

#include <utility>

#include "CICalendarProperty.h"
#include "CICalendarValue.h"

namespace iCal {

namespace {

const char* const kSpeakText = "X-KALVERTO-SPEAK-TEXT";

}  // namespace

void CICalendarVAlarm::CICalendarVAlarmAudio::Load(const CICalendarVAlarm& alarm) {
  alarm.LoadValue(kSpeakText, mSpeakText);
}

void CICalendarVAlarm::CICalendarVAlarmAudio::Add(CICalendarVAlarm& alarm) const {
  Remove(alarm);
  alarm.AddProperty(CICalendarProperty(kSpeakText, mSpeakText));
}

void CICalendarVAlarm::CICalendarVAlarmAudio::Remove(CICalendarVAlarm& alarm) const {
  alarm.RemoveProperties(kSpeakText);
}

void CICalendarVAlarm::CICalendarVAlarmDisplay::Load(const CICalendarVAlarm& alarm) {
  alarm.LoadValue("DESCRIPTION", mDescription);
}

void CICalendarVAlarm::CICalendarVAlarmDisplay::Add(CICalendarVAlarm& alarm) const {
  Remove(alarm);
  alarm.AddProperty(CICalendarProperty("DESCRIPTION", mDescription));
}

void CICalendarVAlarm::CICalendarVAlarmDisplay::Remove(CICalendarVAlarm& alarm) const {
  alarm.RemoveProperties("DESCRIPTION");
}

void CICalendarVAlarm::CICalendarVAlarmEmail::Load(const CICalendarVAlarm& alarm) {
  alarm.LoadValue("DESCRIPTION", mDescription);
  alarm.LoadValue("SUMMARY", mSummary);
  mAttendees.clear();
  const auto range = alarm.GetProperties().equal_range("ATTENDEE");
  for (auto it = range.first; it != range.second; ++it) {
    if (const auto* address = ValueAs<CICalendarCalAddressValue>(it->second.GetValue()))
      mAttendees.push_back(address->GetValue());
  }
}

void CICalendarVAlarm::CICalendarVAlarmEmail::Add(CICalendarVAlarm& alarm) const {
  Remove(alarm);
  alarm.AddProperty(CICalendarProperty("DESCRIPTION", mDescription));
  alarm.AddProperty(CICalendarProperty("SUMMARY", mSummary));
  for (const cdstring& attendee : mAttendees) {
    CICalendarProperty p;
    p.SetName("ATTENDEE");
    p.SetValue(new CICalendarCalAddressValue(attendee));
    p.SetupValueAttribute();
    alarm.AddProperty(std::move(p));
  }
}

void CICalendarVAlarm::CICalendarVAlarmEmail::Remove(CICalendarVAlarm& alarm) const {
  alarm.RemoveProperties("DESCRIPTION");
  alarm.RemoveProperties("SUMMARY");
  alarm.RemoveProperties("ATTENDEE");
}

}  // namespace iCal
