// The action objects of an alarm: each reads its data from the alarm's properties (Load), can
// write it back (Add, which first removes what the action owns) and remove it (Remove).
#pragma once

#include <cstdint>
#include <vector>

#include "CICalendarMemory.h"
#include "CICalendarVAlarm.h"
#include "cdstring.h"

namespace iCal {

class CICalendarVAlarm::CICalendarVAlarmAction {
 public:
  explicit CICalendarVAlarmAction(int32_t kind) : mKind(kind) {}
  CICalendarVAlarmAction(const CICalendarVAlarmAction&) = default;
  CICalendarVAlarmAction& operator=(const CICalendarVAlarmAction&) = delete;
  virtual ~CICalendarVAlarmAction() = default;
  // From the pool of the calendar being read, as its components are (CICalendarMemory.h).
  static void* operator new(size_t bytes) { return CICalendarMemory::Allocate(bytes); }
  static void operator delete(void* block) noexcept { CICalendarMemory::Free(block); }

  virtual CICalendarVAlarmAction* Clone() const = 0;
  virtual void Load(const CICalendarVAlarm& alarm) = 0;
  virtual void Add(CICalendarVAlarm& alarm) const = 0;
  virtual void Remove(CICalendarVAlarm& alarm) const = 0;

  int32_t GetKind() const { return mKind; }

 private:
  int32_t mKind;
};

// AUDIO: the text to speak (X-KALVERTO-SPEAK-TEXT).
class CICalendarVAlarm::CICalendarVAlarmAudio : public CICalendarVAlarm::CICalendarVAlarmAction {
 public:
  CICalendarVAlarmAudio() : CICalendarVAlarmAction(eAction_Audio) {}
  CICalendarVAlarmAction* Clone() const override { return new CICalendarVAlarmAudio(*this); }
  void Load(const CICalendarVAlarm& alarm) override;
  void Add(CICalendarVAlarm& alarm) const override;
  void Remove(CICalendarVAlarm& alarm) const override;

  const cdstring& GetSpeakText() const { return mSpeakText; }

 private:
  cdstring mSpeakText;
};

// DISPLAY: the DESCRIPTION.
class CICalendarVAlarm::CICalendarVAlarmDisplay : public CICalendarVAlarm::CICalendarVAlarmAction {
 public:
  CICalendarVAlarmDisplay() : CICalendarVAlarmAction(eAction_Display) {}
  CICalendarVAlarmAction* Clone() const override { return new CICalendarVAlarmDisplay(*this); }
  void Load(const CICalendarVAlarm& alarm) override;
  void Add(CICalendarVAlarm& alarm) const override;
  void Remove(CICalendarVAlarm& alarm) const override;

  const cdstring& GetDescription() const { return mDescription; }

 private:
  cdstring mDescription;
};

// EMAIL: DESCRIPTION, SUMMARY and the ATTENDEE addresses (CAL-ADDRESS values only).
class CICalendarVAlarm::CICalendarVAlarmEmail : public CICalendarVAlarm::CICalendarVAlarmAction {
 public:
  CICalendarVAlarmEmail() : CICalendarVAlarmAction(eAction_Email) {}
  CICalendarVAlarmAction* Clone() const override { return new CICalendarVAlarmEmail(*this); }
  void Load(const CICalendarVAlarm& alarm) override;
  void Add(CICalendarVAlarm& alarm) const override;
  void Remove(CICalendarVAlarm& alarm) const override;

  const cdstring& GetDescription() const { return mDescription; }
  const cdstring& GetSummary() const { return mSummary; }
  const std::vector<cdstring>& GetAttendees() const { return mAttendees; }

 private:
  cdstring mDescription;
  cdstring mSummary;
  std::vector<cdstring> mAttendees;
};

// PROCEDURE and any other action: carries no data.
class CICalendarVAlarm::CICalendarVAlarmUnknown : public CICalendarVAlarm::CICalendarVAlarmAction {
 public:
  CICalendarVAlarmUnknown() : CICalendarVAlarmAction(eAction_Unknown) {}
  CICalendarVAlarmAction* Clone() const override { return new CICalendarVAlarmUnknown(*this); }
  void Load(const CICalendarVAlarm&) override {}
  void Add(CICalendarVAlarm&) const override {}
  void Remove(CICalendarVAlarm&) const override {}
};

}  // namespace iCal
