// The order of the month view's instances: the engine's SortByDateTime (all-day instances
// first, by start date; then the timed ones by start, the later end first, then by the owner's
// serial), equal instances keeping their order.
#pragma once

#include "CICalendarComponentExpanded.h"

// Sorts the list. When the instances' date-times are in one time zone (floating ones go with
// any), every comparison of the engine's order is one of fields, so a key made once per instance
// from its fields gives that order; otherwise, or when a field lies outside its range, the list
// is sorted by the engine's comparison itself.
void SortInstances(iCal::CICalendarExpandedList& list);
