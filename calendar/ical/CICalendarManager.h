// iCal::CICalendarManager: gives every new date-time its default zone. The newest manager is
// current (sICalendarManager); without one, new date-times are floating.
#pragma once

#include "CICalendarTimezone.h"

namespace iCal {

class CICalendarManager {
 public:
  // Copies the default zone of the current manager (floating when none) and becomes current.
  CICalendarManager();
  CICalendarManager(const CICalendarManager&) = delete;
  CICalendarManager& operator=(const CICalendarManager&) = delete;
  // Leaves no manager current.
  virtual ~CICalendarManager();

  // Sets the default zone to floating.
  void InitManager();

  const CICalendarTimezone& GetDefaultTimezone() const { return mDefaultTimezone; }
  void SetDefaultTimezone(const CICalendarTimezone& zone) { mDefaultTimezone = zone; }

  // The current manager's default zone, floating when there is no manager.
  static CICalendarTimezone DefaultTimezone();
  // The current manager's default TZID, empty when there is none.
  static const cdstring& DefaultTimezoneID();

  static CICalendarManager* sICalendarManager;

 private:
  CICalendarTimezone mDefaultTimezone;
};

}  // namespace iCal
