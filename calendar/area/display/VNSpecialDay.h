// VNSpecialDay: a day that every calendar area draws in a style of its own (holidays and the
// like), a property object of kind "Day"; the module keeps them in gVNSpecialDays.
#pragma once

#include <cstdint>

#include "CICalendarDateTime.h"
#include "Framework/UString.h"
#include "core/PSObject.h"
#include "core/RWArray.h"
#include "core/RWStyle.h"

class VNSpecialDay : public PSObject {
 public:
  VNSpecialDay();
  ~VNSpecialDay() override;

  const PSPropertyInfo* GetPropertyTable() const override;
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;

  int32_t Id() const { return mId; }
  // Any id, negative ones included ('  id' refuses those).
  void SetId(int32_t id) { mId = id; }
  iCal::CICalendarDateTime& Date() { return mDate; }
  RWStyle& Style() { return mStyle; }
  const XF::UString& Description() const { return mDescription; }

 private:
  int32_t mId = 0;
  iCal::CICalendarDateTime mDate;
  RWStyle mStyle{nullptr, nullptr};  // no base style, no container
  XF::UString mDescription;
};

// The module's special days, shared by all areas; null until the first is added.
extern RWArray<VNSpecialDay>* gVNSpecialDays;

// The first special day whose date equals the date (by year, month and day); null when none.
VNSpecialDay* FindSpecialDay(const iCal::CICalendarDateTime& date);
