// System services: the millisecond clock, local time and its display forms, the process list,
// notifications.
#pragma once

#include <cstdint>
#include <vector>

#include "qorn/VError.h"
#include "qorn/VString.h"

namespace qorn {

class VTime {
 public:
  static VTime Now();
  // Local date and time parts.
  int GetYear() const { return fYear; }
  int GetMonth() const { return fMonth; }
  int GetDay() const { return fDay; }
  int GetHour() const { return fHour; }
  int GetMinute() const { return fMinute; }
  int GetSecond() const { return fSecond; }
  // The system's display forms of the date ("2014-03-07") and the time ("09:05:31").
  void FormatByOS(VString& outDate, VString& outTime, bool withSeconds = true) const;

 private:
  int fYear = 0, fMonth = 0, fDay = 0, fHour = 0, fMinute = 0, fSecond = 0;
};

class VSystem {
 public:
  // Milliseconds of a monotonic clock (wraps; compare differences as unsigned 32-bit).
  static uint32_t GetCurrentTime();
  // The ids of the running processes (processes that ended and wait to be reaped are left out).
  // An unreadable list comes back empty.
  static void GetProcessList(std::vector<int32_t>& outPids);
  // Shows a message and never waits for the user: on a desktop it is handed to the desktop's
  // notifier; it always goes to standard error and to the process's log. outAnswer is 0 (no
  // answer from the user).
  static VError DisplayNotification(const VString& title, const VString& message,
                                    uint32_t options, uint32_t* outAnswer);
};

}  // namespace qorn
