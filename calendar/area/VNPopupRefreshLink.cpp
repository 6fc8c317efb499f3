// Until the popups join, no popup is registered and there is nothing to redraw; the popup code
// replaces this file with the invalidation of the popup's rectangle in its window.
#include "area/VNPopupRefreshLink.h"

void RefreshPopup(VNPopupKind /*kind*/, DMBase* /*popup*/) {}
