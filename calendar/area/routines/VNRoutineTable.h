// The table of the numbered calendar routines 3 to 58 (routines 1 and 59 are PluginMain's own):
// for each, the object its first parameter names, whether the area's settings record is made
// before it runs, the forms of its parameters and its handler. The rows are in VNRoutines.def,
// one line a routine.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

class VNRoutineCall;

enum class VNRoutineObject : uint8_t {
  None,                 // the routine names no object
  AreaEvents,           // none: the call is an area event of a popup (its area procedure)
  DatePopup,
  TimePopup,
  ColorPopup,
  PicturePopup,
  AnyObject,            // an area or a popup of any kind
  Area,
  AreaOrDefaultStyles,  // an area, or 0 for the default styles
};

enum class VNRoutineSettings : uint8_t {
  Untouched,  // the routine makes the area's settings record itself when it needs it
  MadeFirst,  // made (defaults applied to the area) before the routine does anything else
};

using VNRoutineHandler = void (*)(VNRoutineCall& call);

struct VNRoutineEntry {
  int32_t number;
  VNRoutineObject object;
  VNRoutineSettings settings;
  // One letter a parameter the host passes, from parameter 1: i integer (int16), b byte (a
  // parameter read by its first byte), l longint (int32), d date, t text, v variable or array.
  const char* parameters;
  VNRoutineHandler handler;  // never null
};

constexpr int32_t kFirstRoutine = 3;
constexpr int32_t kLastRoutine = 58;

// The row of a routine; null outside 3 to 58.
const VNRoutineEntry* FindRoutine(int32_t routine);

// The dispatcher with its row given (null: a routine number outside the table): checks that the
// declared parameters were passed, finds the object of parameter 1 (reporting code 3 when no
// registry holds it), reports code -1 for a routine number outside the table, makes the settings
// record when the row says so, and runs the handler. DispatchCommand is RunRoutine with
// FindRoutine's row.
void RunRoutine(const VNRoutineEntry* entry, int32_t routine, PluginBlock* block);
