// iCal::CICalendarVAlarm: the alarm embedded in an event or a to-do. It reads its action, its
// trigger (absolute, or an offset from the owner's start or end), its repetitions and two
// private values (status and last trigger), and computes when it is next due. Every alarm whose
// owner a component database files is entered in the process-wide notification registry: a map
// from alarm to its pending notification and a queue of those notifications by due time.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "CCalendarNotification.h"
#include "CICalendarComponentKindCommon.h"
#include "CICalendarDateTime.h"
#include "CICalendarDuration.h"
#include "cdsharedptr.h"

namespace iCal {

class CICalendarVAlarm : public CICalendarComponent {
  TK_ICAL_KIND_COMMON(CICalendarVAlarm, eVALARM)

  enum EActionKind : int32_t {
    eAction_Audio = 0,
    eAction_Display = 1,
    eAction_Email = 2,
    eAction_Procedure = 3,
    eAction_Unknown = 4,
  };
  enum EAlarmStatus : int32_t {
    eStatus_Pending = 0,
    eStatus_Completed = 1,
    eStatus_Disabled = 2,
  };

  // The action's own data (CICalendarVAlarmActions.h).
  class CICalendarVAlarmAction;
  class CICalendarVAlarmAudio;
  class CICalendarVAlarmDisplay;
  class CICalendarVAlarmEmail;
  class CICalendarVAlarmUnknown;

  using NotificationPtr = cdsharedptr<calstore::CCalendarNotification>;
  // Earlier due time first (date-time comparison).
  struct DueTimeOrder {
    bool operator()(const NotificationPtr& a, const NotificationPtr& b) const {
      return a->GetDueTime().CompareDateTime(b->GetDueTime()) < 0;
    }
  };
  // An entry may hold an empty pointer: an alarm that is filed but not pending.
  using NotificationMap = std::map<CICalendarVAlarm*, NotificationPtr>;
  // A notification goes after those with an equal due time (multiset insertion).
  using NotificationQueue = std::multiset<NotificationPtr, DueTimeOrder>;

  static NotificationMap sNotifications;
  static NotificationQueue sNotificationQueue;

  CICalendarVAlarm(int32_t calendarRef, int32_t serial);
  // Copies every field but the action, which is cloned, the computed flag, which starts false,
  // and a COMPLETED that was worked out rather than read, which is PENDING again. The copy is
  // not in the registry.
  CICalendarVAlarm(const CICalendarVAlarm& other);
  CICalendarVAlarm& operator=(const CICalendarVAlarm&) = delete;
  // Takes the alarm out of the registry when it is still there, so no entry outlives it.
  ~CICalendarVAlarm() override;

  // ACTION, TRIGGER (with RELATED), REPEAT, DURATION, X-KALVERTO-ALARM-STATUS and
  // X-KALVERTO-LAST-TRIGGER.
  void Finalise() override;
  // Registry entry, then the base Added.
  void Added() override;
  // Registry exit, then the base Removed.
  void Removed() override;
  // Recomputes the notification from the status read (a COMPLETED worked out from the times
  // before the change no longer holds); the base Changed (SEQUENCE, LAST-MODIFIED) is not called.
  void Changed() override;
  // The owner's times are now others than those the alarm was timed by (an overridden instance
  // linked to its master after it was filed): recomputed as by Changed.
  void OwnerTimesChanged();

  // Replaces the action object by a new one for the action kind and loads it.
  void InitAction();
  // The absolute trigger, or the owner's start or end plus the offset when the owner is a
  // recurring component; otherwise out stays as it was.
  void GetFirstTrigger(CICalendarDateTime& out) const;
  // Finds the next due time from now, the repetitions and the last trigger; may make the alarm
  // COMPLETED.
  void InitNextTrigger();
  // A new notification (owned by the caller) when the alarm is pending, else null.
  calstore::CCalendarNotification* MakeNotification();

  static void AddNotification(CICalendarVAlarm* alarm);
  static void RemoveNotification(CICalendarVAlarm* alarm);
  static void ChangeNotification(CICalendarVAlarm* alarm);
  // Empties the registry (also done when the module unloads).
  static void ClearNotifications();

  // The clock the next trigger is computed against; null restores the real UTC clock. For tests.
  using NowFunction = CICalendarDateTime (*)();
  static void SetNowFunction(NowFunction now);

  int32_t GetActionKind() const { return mActionKind; }
  const CICalendarVAlarmAction* GetAction() const { return mAction; }
  bool IsTriggerAbsolute() const { return mTriggerAbsolute; }
  const CICalendarDateTime& GetTriggerOn() const { return mTriggerOn; }
  const CICalendarDuration& GetTriggerOffset() const { return mTriggerOffset; }
  bool IsRelatedToStart() const { return mRelatedToStart; }
  int32_t GetRepeatCount() const { return mRepeatCount; }
  const CICalendarDuration& GetRepeatInterval() const { return mRepeatInterval; }
  bool IsNextTriggerComputed() const { return mNextTriggerComputed; }
  int32_t GetStatus() const { return mStatus; }
  const CICalendarDateTime& GetLastTrigger() const { return mLastTrigger; }
  const CICalendarDateTime& GetNextTrigger() const { return mNextTrigger; }
  int32_t GetRepeatsDone() const { return mRepeatsDone; }

 private:
  // Takes the given notification object (not another with an equal due time) out of the queue.
  static void Dequeue(const NotificationPtr& notification);
  // The status X-KALVERTO-ALARM-STATUS gives, when the alarm has one; else the status stays.
  void ReadStatus();

  int32_t mActionKind = eAction_Display;
  CICalendarVAlarmAction* mAction;  // never null
  bool mTriggerAbsolute = false;
  CICalendarDateTime mTriggerOn;
  CICalendarDuration mTriggerOffset;
  bool mRelatedToStart = true;
  int32_t mRepeatCount = 0;
  CICalendarDuration mRepeatInterval;
  bool mNextTriggerComputed = false;
  int32_t mStatus = eStatus_Pending;
  CICalendarDateTime mLastTrigger;
  CICalendarDateTime mNextTrigger;
  int32_t mRepeatsDone = 0;
};

}  // namespace iCal
