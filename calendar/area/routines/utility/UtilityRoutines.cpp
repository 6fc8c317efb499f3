// Small routines that name no object: 4 and 26 answer the constants 0 and 1, 5 and 6 the
// locale's day and month names, 25 a date made of its parts.
#include "area/module/VNModuleState.h"
#include "area/routines/VNRoutineCall.h"

namespace {

// Parameter 3 := entry index - 1 of the full or (form 1) abbreviated table; nothing for an index
// outside 1 to count or a table not built.
void AnswerName(VNRoutineCall& call, const XF::UString* full, const XF::UString* abbreviated, int16_t count) {
  const int16_t index = call.Integer(1);
  const XF::UString* table = call.Integer(2) == 1 ? abbreviated : full;
  if (index < 1 || index > count || table == nullptr) return;
  call.SetText(3, table[index - 1]);
}

}  // namespace

void AnswerZero(VNRoutineCall& call) { call.SetResult(0); }

void AnswerOne(VNRoutineCall& call) { call.SetResult(1); }

// Day 1 is Sunday.
void GetDayName(VNRoutineCall& call) { AnswerName(call, gDayNames, gShortDayNames, 7); }

void GetMonthName(VNRoutineCall& call) { AnswerName(call, gMonthNames, gShortMonthNames, 12); }

// Parameters 2 to 4 are month, day and year; the date is written as given, 30 February included.
void MakeDate(VNRoutineCall& call) {
  call.SetDate(1, VNRoutineDate{call.Integer(3), call.Integer(2), call.Integer(4)});
}
