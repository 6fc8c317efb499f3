#include "CICalendarManager.h"

namespace iCal {

CICalendarManager* CICalendarManager::sICalendarManager = nullptr;

CICalendarManager::CICalendarManager() : mDefaultTimezone(DefaultTimezone()) { sICalendarManager = this; }

CICalendarManager::~CICalendarManager() { sICalendarManager = nullptr; }

void CICalendarManager::InitManager() { mDefaultTimezone = CICalendarTimezone(); }

CICalendarTimezone CICalendarManager::DefaultTimezone() {
  return sICalendarManager != nullptr ? sICalendarManager->mDefaultTimezone : CICalendarTimezone();
}

const cdstring& CICalendarManager::DefaultTimezoneID() {
  return sICalendarManager != nullptr ? sICalendarManager->mDefaultTimezone.GetTimezoneID() : cdstring::sEmpty;
}

}  // namespace iCal
