// The process-wide alarm notification registry: the map from alarm to its pending notification
// and the queue of notifications by due time. Calendars read on several threads at once file
// their alarms here, so each change holds the registry's lock; reading the two containers
// directly is for one thread only.
#include <iterator>
#include <mutex>
#include <utility>

#include "CICalendarVAlarm.h"

namespace iCal {

namespace {

// False before the registry is built and again once the module unloads: an alarm destroyed
// after that (a static of another file) must not touch the destroyed containers. A plain bool
// stays readable while statics are being destroyed.
bool sRegistryAlive = false;

// Held by every change of the registry (constant-initialised, so usable at any time).
std::mutex sRegistryLock;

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

namespace {

// The holder of notification, which may be null: a null one is held as a move leaves a holder
// behind, without a use count, so that filing the alarms of past events allocates nothing.
CICalendarVAlarm::NotificationPtr HolderOf(calstore::CCalendarNotification* notification) {
  using NotificationPtr = CICalendarVAlarm::NotificationPtr;
  if (notification != nullptr) return NotificationPtr(notification);
  static const NotificationPtr sNone = [] {
    NotificationPtr made;
    NotificationPtr taken(std::move(made));
    return made;
  }();
  return sNone;
}

}  // namespace

void CICalendarVAlarm::AddNotification(CICalendarVAlarm* alarm) {
  const std::lock_guard<std::mutex> hold(sRegistryLock);
  if (!sRegistryAlive) return;
  // One search finds the alarm or the place where it goes; the alarms of a calendar being read
  // mostly lie at rising addresses, which go at the end without a search.
  auto at = sNotifications.end();
  if (!sNotifications.empty() && !sNotifications.key_comp()(std::prev(at)->first, alarm)) {
    at = sNotifications.lower_bound(alarm);
    if (at != sNotifications.end() && at->first == alarm) return;
  }
  const auto filed = sNotifications.emplace_hint(at, alarm, HolderOf(alarm->MakeNotification()));
  if (filed->second) sNotificationQueue.insert(filed->second);
}

void CICalendarVAlarm::RemoveNotification(CICalendarVAlarm* alarm) {
  const std::lock_guard<std::mutex> hold(sRegistryLock);
  if (!sRegistryAlive) return;
  const auto entry = sNotifications.find(alarm);
  if (entry == sNotifications.end()) return;
  if (entry->second) Dequeue(entry->second);
  sNotifications.erase(entry);
}

void CICalendarVAlarm::ChangeNotification(CICalendarVAlarm* alarm) {
  const std::lock_guard<std::mutex> hold(sRegistryLock);
  if (!sRegistryAlive) return;
  const auto entry = sNotifications.find(alarm);
  if (entry == sNotifications.end()) return;
  if (entry->second) Dequeue(entry->second);
  entry->second = HolderOf(alarm->MakeNotification());
  if (entry->second) sNotificationQueue.insert(entry->second);
}

void CICalendarVAlarm::ClearNotifications() {
  const std::lock_guard<std::mutex> hold(sRegistryLock);
  sNotificationQueue.clear();
  sNotifications.clear();
}

}  // namespace iCal
