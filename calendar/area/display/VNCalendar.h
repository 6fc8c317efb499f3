// VNCalendar: the iCalendar calendar every calendar area embeds and fills from host arrays, and
// a property object (kind "Calendar") with visibility, colour and a special flag of its own.
// Constructing one registers it with the engine's calendar registry; destroying it removes it.
#pragma once

#include <cstdint>

#include "CICalendar.h"
#include "core/PSObject.h"

class VNCalendar : public PSObject, public iCal::CICalendar {
 public:
  VNCalendar();
  ~VNCalendar() override;

  const PSPropertyInfo* GetPropertyTable() const override;
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  // The month view shows the calendar's events only while it is visible.
  bool IsVisible() const { return mVisible != 0; }
  uint32_t Color() const { return mColor; }
  bool IsSpecial() const { return mSpecial != 0; }

 private:
  uint8_t mVisible = 1;
  uint32_t mColor = 0;
  uint8_t mSpecial = 0;
};
