// What routines that name any object (23 and 24) do when parameter 1 names a popup. The handler
// of such a routine calls these for a popup and does its own work for an area.
#pragma once

class VNRoutineCall;

// Routine 23: the popup's 'lock' := (parameter 2 is 0).
void LockPopupForRoutine(VNRoutineCall& call);
// Routine 24: InvalidatePopupArea.
void RefreshPopupForRoutine(VNRoutineCall& call);
