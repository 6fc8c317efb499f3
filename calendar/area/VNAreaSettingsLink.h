// Where a calendar area meets its design-time settings record (VNAdvancedProperties, whose own
// library knows no areas). VNAreaSettingsLink.cpp holds these bodies together with
// VNArea::GetAdvancedProperties and VNArea::EditAdvancedProperties.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

class VNAdvancedProperties;
class VNArea;

// Replaces the area's record by one read from the host's 'CALS' blob (area creation).
void ReplaceAdvancedProperties(const void* data, int32_t size, VNArea* area);
// Deletes a record (null does nothing).
void DeleteAdvancedProperties(VNAdvancedProperties* record);
// The code of the user's last action; 1 for an area without a record.
int32_t AdvancedPropertiesLastAction(const VNAdvancedProperties* record);
// Rebuilds the area's calendar from the named host arrays when the record says they changed
// (nothing until the binding to host arrays is part of the plug-in).
void SyncAdvancedPropertiesFromArrays(VNAdvancedProperties* record);
// Event 601: the host gives back the settings block handed over at event 600.
void DisposeHandedOverAdvancedProperties(PluginBlock* block);
