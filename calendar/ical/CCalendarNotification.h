// calstore::CCalendarNotification: a pending alarm notification — when it is due (UTC) and the
// alarm it belongs to (not owned). Held only through cdsharedptr, by the alarm registry.
#pragma once

#include "CICalendarDateTime.h"

namespace iCal {
class CICalendarVAlarm;
}

namespace calstore {

class CCalendarNotification {
 public:
  CCalendarNotification(const iCal::CICalendarDateTime& dueTime, iCal::CICalendarVAlarm* alarm)
      : mDueTime(dueTime), mAlarm(alarm) {}
  CCalendarNotification(const CCalendarNotification&) = delete;
  CCalendarNotification& operator=(const CCalendarNotification&) = delete;
  virtual ~CCalendarNotification() = default;

  const iCal::CICalendarDateTime& GetDueTime() const { return mDueTime; }
  iCal::CICalendarVAlarm* GetAlarm() const { return mAlarm; }

 private:
  iCal::CICalendarDateTime mDueTime;
  iCal::CICalendarVAlarm* mAlarm;
};

}  // namespace calstore
