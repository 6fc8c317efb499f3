// The calendar plug-in's module-wide state: one set per loaded module, on the host's thread, no
// locking. InitModuleGlobals builds it on the first positive routine of a load (and again after
// shut-down); DisposeModuleGlobals frees it.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "gdiplus/gdiplus_types.h"
#include "win32/win32_types.h"

namespace iCal {
class CICalendarManager;
}

// The host's version word from the initialisation handshake; 0 until then.
extern int32_t gHostVersion;
// An address inside this module, kept by the load hook; names the module to GetModuleFileNameW.
extern HINSTANCE gModuleInstance;
extern ULONG_PTR gGdiplusToken;

extern iCal::CICalendarManager* gCalendarManager;
// Day names (7, Sunday first) and month names (12, January first) of the user locale.
extern XF::UString* gDayNames;
extern XF::UString* gShortDayNames;
extern XF::UString* gMonthNames;
extern XF::UString* gShortMonthNames;
// The locale's first day of the week (0 Sunday); a setting of -1 restores it. gFirstDayOfWeek,
// the value in force, is the iCalendar engine's (CICalendarDateTime.h).
extern int32_t gLocaleFirstDayOfWeek;

// A host of 5120 and later: the low 16 bits of its version word, unsigned, are at least 5120.
bool HostIs5120OrLater();

// Builds the state unless it is built: the calendar manager, the zone database, the name tables
// and the first day of the week. The state counts as built only once every step is done, so a
// build interrupted by an exception is started again from scratch by the next routine.
void InitModuleGlobals();
bool ModuleGlobalsBuilt();
// Areas and popups still registered, picture cache, default styles, special days, name tables,
// every calendar and the manager, the drag text. Leaves the state not built.
void DisposeModuleGlobals();
