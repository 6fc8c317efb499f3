/*
 * Passes the month view's list straight to the engine's sort.
 */
#include "area/monthview/InstanceOrder.h"

void SortInstances(iCal::CICalendarExpandedList& list) { iCal::CICalendarComponentExpanded::Sort(list); }
