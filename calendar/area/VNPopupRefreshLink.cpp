// Where routine 24 meets the popups: the popup's rectangle is invalidated in its window.
#include "area/VNPopupRefreshLink.h"

#include "area/VNPopup.h"

void RefreshPopup(VNPopupKind /*kind*/, DMBase* popup) {
  if (const VNPopup* shown = AsPopup(popup)) InvalidatePopupArea(*shown);
}
