// VNEvent: one shown occurrence of an event, made by the month view for each expanded instance
// it shows (the month view's items derive from it and add their layout). A property object of
// kind "ToDo": ' oid' and 'recu' are its own; every other code reads and writes the event
// component the occurrence comes from.
#pragma once

#include <cstdint>

#include "CICalendarComponentExpanded.h"
#include "CICalendarDateTime.h"
#include "Framework/UString.h"
#include "core/PSObject.h"

class VNView;

namespace iCal {
class CICalendarVEvent;
}

class VNEvent : public PSObject {
 public:
  explicit VNEvent(VNView* owner);
  ~VNEvent() override;

  const PSPropertyInfo* GetPropertyTable() const override;
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  // Shows the occurrence; the shown text is the status mark ("✓" confirmed, "?? " tentative)
  // followed by text (UTF-8). banner, starts and ends: a piece of an all-day bar, and whether
  // the bar starts and ends in it.
  // The occurrence is borrowed, not held: whoever makes the item keeps the instance until the
  // item is gone (the month view holds every instance of a rebuild until the next rebuild has
  // deleted its items). Holding it here would touch its use count, which lies anywhere in
  // memory, once when the item is made and again when it goes.
  void SetInstance(const iCal::CICalendarComponentExpanded& instance, const char* text, bool banner, bool starts,
                   bool ends);

  // The event component the occurrence comes from; null without an occurrence.
  iCal::CICalendarVEvent* MasterEvent() const { return mMaster; }

  VNView* Owner() const { return mOwner; }
  // The occurrence shown (borrowed), or null.
  const iCal::CICalendarComponentExpanded* Instance() const { return mInstance; }
  const XF::UString& Text() const { return mText; }
  // The occurrence's start and end (copies); 1970-01-01 without an occurrence.
  iCal::CICalendarDateTime Start() const;
  iCal::CICalendarDateTime End() const;
  bool IsBanner() const { return mBanner != 0; }
  bool Starts() const { return mStarts != 0; }
  bool Ends() const { return mEnds != 0; }
  bool IsCancelled() const { return mCancelled != 0; }
  bool HasAlarm() const { return mHasAlarm != 0; }
  bool IsHappeningNow() const { return mHappeningNow != 0; }
  void SetHappeningNow(bool now) { mHappeningNow = now ? 1 : 0; }

 private:
  VNView* mOwner;
  const iCal::CICalendarComponentExpanded* mInstance = nullptr;  // not owned
  iCal::CICalendarVEvent* mMaster = nullptr;  // the instance's owner as an event, found once
  XF::UString mText;
  uint8_t mBanner = 0;
  uint8_t mStarts = 1;
  uint8_t mEnds = 1;
  uint8_t mCancelled = 0;
  uint8_t mHappeningNow = 0;
  uint8_t mHasAlarm = 0;
};
