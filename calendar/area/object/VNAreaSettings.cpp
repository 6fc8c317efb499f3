// The area's side of its design-time settings record: made on first need or from the host's
// blob (the area deletes it with itself), and the settings dialog of event 600.
#include <memory>

#include "area/object/VNArea.h"
#include "area/settings/EditAdvancedProperties.h"
#include "area/settings/VNAdvancedProperties.h"

VNAdvancedProperties* VNArea::GetAdvancedProperties(bool create) {
  if (mSettings == nullptr && create) {
    auto record = std::make_unique<VNAdvancedProperties>();
    record->owner = this;
    record->SetDefaults();
    mSettings = record.release();
  }
  return mSettings;
}

void VNArea::EditAdvancedProperties(PluginBlock* block) { EditAdvancedPropertiesEvent(block); }

void ReplaceAdvancedProperties(const void* data, int32_t size, VNArea* area) {
  if (area == nullptr) return;
  auto record = std::make_unique<VNAdvancedProperties>();
  record->owner = area;
  record->SetDefaults();
  // A blob that does not read leaves the area without a record; the styles keep the defaults
  // the dropped record applied.
  if (size <= 0 || !record->ReadBlob(data, size)) record.reset();
  delete area->mSettings;
  area->mSettings = record.release();
  if (area->mSettings != nullptr) area->mSettings->ApplyToArea();
}
