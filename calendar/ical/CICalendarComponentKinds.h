// The component kinds besides time zones: events, to-dos and journal entries (recurring),
// free/busy and alarms. One include gives them all; the macro the kinds share is in
// CICalendarComponentKindCommon.h, and each kind has its own header.
#pragma once

#include "CICalendarComponentKindCommon.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarVAlarm.h"
#include "CICalendarVAlarmActions.h"
#include "CICalendarVEvent.h"
#include "CICalendarVFreeBusy.h"
#include "CICalendarVJournal.h"
#include "CICalendarVToDo.h"
