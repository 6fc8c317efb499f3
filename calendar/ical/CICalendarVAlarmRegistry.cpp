// The process-wide alarm notification registry: the map from alarm to its pending notification
// and the queue of notifications by due time. Unsynchronised; used from the host's thread only.
#include "CICalendarVAlarm.h"

namespace iCal {

namespace {

// False before the registry is built and again once the module unloads: an alarm destroyed
// after that (a static of another file) must not touch the destroyed containers. A plain bool
// stays readable while statics are being destroyed.
bool sRegistryAlive = false;

}  // namespace

CICalendarVAlarm::NotificationMap CICalendarVAlarm::sNotifications;
CICalendarVAlarm::NotificationQueue CICalendarVAlarm::sNotificationQueue;

namespace {

// Built after the two containers and so destroyed before them: empties the registry when the
// module unloads.
struct RegistryLifetime {
  RegistryLifetime() { sRegistryAlive = true; }
  ~RegistryLifetime() {
    CICalendarVAlarm::ClearNotifications();
    sRegistryAlive = false;
  }
  RegistryLifetime(const RegistryLifetime&) = delete;
  RegistryLifetime& operator=(const RegistryLifetime&) = delete;
};
RegistryLifetime sRegistryLifetime;

}  // namespace

void CICalendarVAlarm::Dequeue(const NotificationPtr& notification) {
  auto range = sNotificationQueue.equal_range(notification);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->get() == notification.get()) {
      sNotificationQueue.erase(it);
      return;
    }
  }
}

void CICalendarVAlarm::AddNotification(CICalendarVAlarm* alarm) {
  if (!sRegistryAlive || sNotifications.count(alarm) != 0) return;
  NotificationPtr notification(alarm->MakeNotification());
  sNotifications.emplace(alarm, notification);
  if (notification) sNotificationQueue.insert(notification);
}

void CICalendarVAlarm::RemoveNotification(CICalendarVAlarm* alarm) {
  if (!sRegistryAlive) return;
  const auto entry = sNotifications.find(alarm);
  if (entry == sNotifications.end()) return;
  if (entry->second) Dequeue(entry->second);
  sNotifications.erase(entry);
}

void CICalendarVAlarm::ChangeNotification(CICalendarVAlarm* alarm) {
  if (!sRegistryAlive) return;
  const auto entry = sNotifications.find(alarm);
  if (entry == sNotifications.end()) return;
  if (entry->second) Dequeue(entry->second);
  NotificationPtr notification(alarm->MakeNotification());
  entry->second = notification;
  if (notification) sNotificationQueue.insert(notification);
}

void CICalendarVAlarm::ClearNotifications() {
  sNotificationQueue.clear();
  sNotifications.clear();
}

}  // namespace iCal
