// iCal::CICalendarVEvent: the event component. Besides being a recurring component with a
// STATUS, an event is a property object (kind "Event") that the calendar area addresses by
// four-character code: title, location, description, status, and the text settings that the
// event keeps in a style of its own, inheriting what it does not set from default style 7
// ("Event Text") or, for a date-only start, 8 ("Banner").
#pragma once

#include <cstdint>

#include "CICalendarComponentKindCommon.h"
#include "CICalendarComponentRecur.h"
#include "core/PSObject.h"

class RWStyle;

namespace iCal {

class CICalendarVEvent : public CICalendarComponentRecur, public PSObject {
  TK_ICAL_KIND_COMMON(CICalendarVEvent, eVEVENT)
  enum EStatus : int32_t {
    eStatus_None = 0,
    eStatus_Confirmed = 1,
    eStatus_Tentative = 2,
    eStatus_Cancelled = 3,
  };

  CICalendarVEvent(int32_t calendarRef, int32_t serial);
  // The copy gets a copy of the event's style of its own: each event deletes its own style.
  CICalendarVEvent(const CICalendarVEvent& other);
  ~CICalendarVEvent() override;

  // Accepts VALARM.
  bool AddComponent(CICalendarComponent* child) override;
  // The recurring component's values, then the status from STATUS when it is one of the three
  // exact words (any other text leaves the status as it was).
  void Finalise() override;

  virtual int32_t GetStatus() const { return mStatus; }
  // Replaces every STATUS property by the word of status (none for 0 or an unknown number).
  void SetStatus(int32_t status);

  const PSPropertyInfo* GetPropertyTable() const override;
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  // The row of the calendar area's host arrays this event was built from (0 when none).
  int32_t GetHostRow() const { return mHostRow; }
  void SetHostRow(int32_t row) { mHostRow = row; }
  // The event's own style; null until a style code is set.
  RWStyle* GetStyle() const { return mStyle; }

 private:
  // A new style that inherits every setting from default style 8 (date-only start) or 7.
  RWStyle* NewEventStyle() const;

  int32_t mStatus = eStatus_None;
  int32_t mHostRow = 0;
  RWStyle* mStyle = nullptr;
};

}  // namespace iCal
