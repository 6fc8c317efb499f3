// The order of the month view's instances: the engine's (CICalendarComponentExpanded::Sort),
// SortByDateTime's order with equal instances keeping their order: all-day instances first, by
// start date; then the timed ones by start, the later end first, then by the owner's serial.
// Where SortByDateTime is no order at all (a floating time beside timed instances in several
// zones), the timed instances go by their instants, the floating ones read in the default zone.
#pragma once

#include "CICalendarComponentExpanded.h"

// Sorts the list (null holders last).
void SortInstances(iCal::CICalendarExpandedList& list);
