// Routine 37: adds one special day (parameter 2) in the font, size, style and colour of
// parameters 3 to 6, after deleting every special day when parameter 7 is not 0.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/routines/setting/VNSpecialDayMaker.h"

void AddSpecialDay(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  if (call.Integer(7) != 0) ClearSpecialDays();
  const VNRoutineDate date = call.Date(2);
  AppendSpecialDay(date.day, date.month, date.year, SpecialDayLookOf(call));
  // The special days are the module's: every area lays its days out again with them.
  MarkEveryArea();
}
