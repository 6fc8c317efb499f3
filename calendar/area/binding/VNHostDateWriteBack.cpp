#include "area/binding/VNHostDateWriteBack.h"

#include <algorithm>

#include "CICalendarDateTime.h"
#include "TKPluginAPI.h"

namespace {

// The named variable as the host holds it now; a deep copy the caller releases or hands back.
// failed: the host answered an error, no variable (which an unanswered lookup also leaves), or an
// array without the storage of all its elements.
PA_VarBlock LookUp(const XF::UString& name, bool& failed) {
  failed = false;
  PA_VarBlock found = UndefinedVarBlock();
  if (name.IsEmpty()) return found;
  found = PA_GetVariable(name.Data());
  failed = sErrorCode != 0 || found.kind == eVK_Undefined;
  if (!FitArrayToStorage(found)) failed = true;
  return found;
}

bool HoldsRow(const PA_VarBlock& array, int32_t row) {
  return array.kind == eVK_ArrayDate && row >= 1 && row <= HostArrayCount(array);
}

void Release(PA_VarBlock& array) {
  if (array.kind != eVK_Undefined) PA_ClearVariable(&array);
}

int16_t ToInt16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

NamedDateLookup LookUpNamedDate(const XF::UString& name, int32_t row, VNHostDate& out) {
  bool failed = false;
  PA_VarBlock array = LookUp(name, failed);
  const NamedDateLookup result = failed              ? NamedDateLookup::kFailed
                                 : HoldsRow(array, row) ? NamedDateLookup::kRead
                                                        : NamedDateLookup::kNotHeld;
  out = result == NamedDateLookup::kRead ? HostDateInArray(array, row) : VNHostDate{};
  Release(array);
  return result;
}

bool ReadNamedDate(const XF::UString& name, int32_t row, VNHostDate& out) {
  return LookUpNamedDate(name, row, out) == NamedDateLookup::kRead;
}

namespace {

// Sets element row of the named date array to what the function makes of its date now, and hands
// the array back to the host under the name; false when nothing was written.
template <typename Change>
bool ChangeNamedDate(const XF::UString& named, int32_t row, Change change) {
  // The name is usually a field of the area's settings, which host code run by the lookup may
  // change (routine 29 names other arrays): the array goes back under the name it was read by,
  // never whole into another array.
  const XF::UString name = named;
  bool failed = false;
  PA_VarBlock array = LookUp(name, failed);
  if (failed || !HoldsRow(array, row)) {
    Release(array);
    return false;
  }
  const VNHostDate date = change(HostDateInArray(array, row));
  PA_SetDateInArray(&array, row, date.day, date.month, date.year);
  PA_SetVariable(name.Data(), array, 0);  // the host takes the array's data
  // A host that refuses the array keeps its own and leaves this copy with us: nothing was written.
  if (sErrorCode != 0) {
    PA_ClearVariable(&array);
    return false;
  }
  return true;
}

}  // namespace

bool WriteNamedDate(const XF::UString& name, int32_t row, const VNHostDate& date) {
  return ChangeNamedDate(name, row, [&date](const VNHostDate&) { return date; });
}

bool MoveNamedDate(const XF::UString& name, int32_t row, int32_t days) {
  return ChangeNamedDate(name, row, [days](const VNHostDate& date) { return AddDays(date, days); });
}

VNHostDate AddDays(const VNHostDate& date, int32_t days) {
  iCal::CICalendarDateTime moved(date.year, date.month, date.day);
  moved.SetDay(moved.GetDay() + days);
  moved.Normalise();
  return VNHostDate{ToInt16(moved.GetDay()), ToInt16(moved.GetMonth()), ToInt16(moved.GetYear())};
}

int CompareHostDates(const VNHostDate& a, const VNHostDate& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}
