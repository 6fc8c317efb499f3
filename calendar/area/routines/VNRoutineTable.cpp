// The routine table, built from VNRoutines.def: the handlers' declarations, then one row per
// routine, checked at compile time to be complete, in order and in known parameter forms.
#include "area/routines/VNRoutineTable.h"

#include "area/routines/VNRoutineCall.h"

// The handlers are declared outside the unnamed namespace below; inside it they would be different
// functions, local to this unit, and would not link to the definitions in the routine files.
#define VN_ROUTINE(number, object, settings, parameters, handler) void handler(VNRoutineCall& call);
#include "area/routines/VNRoutines.def"
#undef VN_ROUTINE

namespace {

constexpr VNRoutineEntry kRoutines[] = {
#define VN_ROUTINE(number, object, settings, parameters, handler) \
  {number, VNRoutineObject::object, VNRoutineSettings::settings, parameters, &handler},
#include "area/routines/VNRoutines.def"
#undef VN_ROUTINE
};

// FindRoutine indexes by number, so a gap, duplicate or swapped line would run the wrong handler.
// Row 0 must be 3 and row 55 must be 58, which makes 58 - 3 + 1 = 56 rows.
constexpr bool RowsAreInOrder() {
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof kRoutines / sizeof kRoutines[0]); ++i)
    if (kRoutines[i].number != kFirstRoutine + i) return false;
  return sizeof kRoutines / sizeof kRoutines[0] == kLastRoutine - kFirstRoutine + 1;
}
static_assert(RowsAreInOrder(), "VNRoutines.def holds routines 3 to 58, one line each, in order");

// An empty form string passes, as for a routine without parameters.
constexpr bool FormsAreKnown() {
  for (const VNRoutineEntry& entry : kRoutines)
    for (const char* form = entry.parameters; *form != 0; ++form)
      if (*form != 'i' && *form != 'b' && *form != 'l' && *form != 'd' && *form != 't' && *form != 'v')
        return false;
  return true;
}
static_assert(FormsAreKnown(), "VNRoutines.def uses the parameter letters i, b, l, d, t and v");

}  // namespace

const VNRoutineEntry* FindRoutine(int32_t routine) {
  if (routine < kFirstRoutine || routine > kLastRoutine) return nullptr;
  // Routine 56, for example, is row 53.
  return &kRoutines[routine - kFirstRoutine];
}
