// Routine 38: adds one special day per element of the date array of parameter 2, all in the
// look of parameters 3 to 6, after deleting every special day when parameter 7 is not 0. An
// array of another kind adds nothing. Null dates are added as any other; elements the array
// claims and its handle does not hold are not read.
#include "TKPluginAPI.h"
#include "area/binding/VNHostArrays.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/routines/setting/VNSpecialDayMaker.h"

void AddSpecialDays(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  if (call.Integer(7) != 0) ClearSpecialDays();
  const PA_VarBlock dates = call.Variable(2);
  if (dates.kind == eVK_ArrayDate) {
    const VNSpecialDayLook look = SpecialDayLookOf(call);
    const int32_t count = HeldElementCount(dates);
    for (int32_t element = 1; element <= count; ++element) {
      int16_t day = 0, month = 0, year = 0;
      PA_GetDateInArray(dates, element, &day, &month, &year);
      AppendSpecialDay(day, month, year, look);
    }
  }
  // The special days are the module's: every area lays its days out again with them.
  MarkEveryArea();
}
