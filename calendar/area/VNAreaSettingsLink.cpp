// The area's side of its design-time settings while the record is not part of the plug-in: no
// area has a record, the host's blob is not read, and event 600 hands nothing back.
#include "area/VNAreaSettingsLink.h"

#include "area/VNArea.h"

VNAdvancedProperties* VNArea::GetAdvancedProperties(bool /*create*/) { return mSettings; }

void VNArea::EditAdvancedProperties(PluginBlock* /*block*/) {}

void ReplaceAdvancedProperties(const void* /*data*/, int32_t /*size*/, VNArea* /*area*/) {}

void DeleteAdvancedProperties(VNAdvancedProperties* /*record*/) {}

int32_t AdvancedPropertiesLastAction(const VNAdvancedProperties* /*record*/) { return 1; }

void SyncAdvancedPropertiesFromArrays(VNAdvancedProperties* /*record*/) {}

// Nothing was handed over at event 600, so no block of this module can come back: whatever
// pointer the host sends is left alone.
void DisposeHandedOverAdvancedProperties(PluginBlock* /*block*/) {}

void DisposeAdvancedPropertiesDialogText() {}
