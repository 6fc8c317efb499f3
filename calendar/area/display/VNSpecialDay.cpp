/*
 * Holds the list of special days shared by the areas and gives each day its properties by code.
 * The id, date and description are handled here, and other codes go to PSObject. FindSpecialDay
 * searches the list in order for a given date.
 */
#include "area/display/VNSpecialDay.h"

RWArray<VNSpecialDay>* gVNSpecialDays = nullptr;

namespace {

constexpr int32_t kOid = PSCode(" oid");
constexpr int32_t kKind = PSCode("kind");
constexpr int32_t kId = PSCode("  id");
constexpr int32_t kDate = PSCode("date");
constexpr int32_t kDescription = PSCode("desc");

const PSPropertyInfo kSpecialDayTable[] = {
    {kOid, 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
    {kKind, 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 1},
    {kId, 1, kPSXMLAttribute, kPSTypeInt, "id", nullptr, 0, 0, 0, 0},
    {kDate, 1, kPSXMLAttribute, kPSTypeDateTime, "date", nullptr, 0, 0, 99991231, 0},
    {kDescription, 1, kPSXMLAttribute, kPSTypeUTF16, "description", nullptr, 0, 0, 0, 0},
    {0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0},
};

}  // namespace

VNSpecialDay::VNSpecialDay() : PSObject(kPSKindDay) {}

VNSpecialDay::~VNSpecialDay() = default;

const PSPropertyInfo* VNSpecialDay::GetPropertyTable() const { return kSpecialDayTable; }

bool VNSpecialDay::GetProperty(int32_t code, RWValue& out, int flags) {
  switch (code) {
    case kId: out.SetLong(mId); return true;
    case kDate: out.SetDate(mDate.GetDay(), mDate.GetMonth(), mDate.GetYear()); return true;
    // An empty description may have no buffer, so an empty literal stands in for the null pointer.
    case kDescription: out.SetUTF16(mDescription.Data() != nullptr ? mDescription.Data() : u"", false); return true;
    default: return PSObject::GetProperty(code, out, flags);
  }
}

bool VNSpecialDay::SetProperty(int32_t code, const RWValue& value) {
  // The conversions below, ConvertTo among them, work on this copy, which leaves the caller's
  // value as it was.
  RWValue v;
  v.Assign(value);
  switch (code) {
    case kId: {
      int32_t id = 0;
      if (!v.GetLong(id, 0, INT32_MAX)) return false;
      mId = id;
      return true;
    }
    case kDate: {
      int16_t day = 0, month = 0, year = 0;
      // The tests run in this order: GetDate reads the value only once it has become a date that
      // is not negative. mDate is touched after all three pass, so a refused value leaves the old
      // date whole.
      if (!v.ConvertTo(kRWDate) || v.Long() < 0 || !v.GetDate(day, month, year)) return false;
      mDate.SetDay(day);
      mDate.SetMonth(month);
      mDate.SetYear(year);
      return true;
    }
    case kDescription: return v.GetUString(mDescription);
    default: return PSObject::SetProperty(code, value);
  }
}

VNSpecialDay* FindSpecialDay(const iCal::CICalendarDateTime& date) {
  if (gVNSpecialDays == nullptr) return nullptr;
  // When two entries have the same date, the one earlier in the list wins. The answer is the
  // list's own entry, not a copy, so changes made through it show wherever the list is used.
  for (VNSpecialDay* day : *gVNSpecialDays) {
    if (day != nullptr && day->Date().CompareDateTime(date) == 0) return day;
  }
  return nullptr;
}
