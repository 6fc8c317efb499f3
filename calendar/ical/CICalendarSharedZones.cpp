#include "CICalendarSharedZones.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace iCal {

namespace {

class SharedZones {
 public:
  // Zones are asked for once or twice per instance, and a calendar's instances mostly share a
  // zone: the zone last answered is compared first, without the lock.
  const CICalendarTimezone* Share(const CICalendarTimezone& zone) {
    const CICalendarTimezone* recent = mRecent.load(std::memory_order_acquire);
    if (recent != nullptr && SameZoneValue(*recent, zone)) return recent;
    const std::lock_guard<std::mutex> hold(mLock);
    std::string key(1, zone.GetUTC() ? 'u' : 'l');
    key.append(zone.GetTimezoneID().c_str(), zone.GetTimezoneID().length());
    auto found = mZones.find(key);
    if (found == mZones.end()) {
      if (mZones.size() >= kMostSharedZones) return nullptr;
      found = mZones.emplace(std::move(key), std::make_unique<const CICalendarTimezone>(zone)).first;
    }
    mRecent.store(found->second.get(), std::memory_order_release);
    return found->second.get();
  }

 private:
  std::mutex mLock;
  std::unordered_map<std::string, std::unique_ptr<const CICalendarTimezone>> mZones;
  std::atomic<const CICalendarTimezone*> mRecent{nullptr};
};

}  // namespace

const CICalendarTimezone* ShareZone(const CICalendarTimezone& zone) {
  static SharedZones zones;
  return zones.Share(zone);
}

}  // namespace iCal
