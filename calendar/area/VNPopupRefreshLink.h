// Where routine 24 meets the popups: the redraw of a popup that parameter 1 names.
#pragma once

#include "area/VNPopupRegistry.h"

class DMBase;

// Asks the popup's window to draw the popup again.
void RefreshPopup(VNPopupKind kind, DMBase* popup);
