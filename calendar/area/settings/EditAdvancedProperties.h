// The settings dialog as area events 600 and 601 use it. Event 600 hands the dialog the blob the
// host keeps for the area and hands the host what the designer chose: a new version 6 blob,
// no settings at all ("vn_Clear_AP" 1), or nothing when the dialog was cancelled or no blob
// could be written. Event 601 gives a handed-out blob back to be freed.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "TKPluginAPI.h"

// What the settings dialog hands the host.
struct AdvancedPropertiesAnswer {
  // False: the host keeps the settings it has.
  bool handOver = false;
  // With handOver: the new blob (a block of SettingsBlocks(), the host's until event 601), or
  // null and 0 to clear the area's settings.
  void* data = nullptr;
  int32_t size = 0;
};

// Runs the dialog on the host's blob (null or size 0: none) for the area's object name. A blob
// that cannot be read opens the dialog on the defaults. Throws XF::XError (-108) when the new
// blob cannot be copied; the dialog and its working copy are released on the way out.
AdvancedPropertiesAnswer RunAdvancedPropertiesDialog(const void* blob, int32_t size,
                                                     const XF::UString& objectName);

// Area event 600: the area-properties record's blob and the area name (parameter 3) go to the
// dialog, and its answer goes back through PA_SetAdvancedProperties (reply 1536, or 0 when the
// event carries no properties record; a blob the host could not take is freed at once).
void EditAdvancedPropertiesEvent(PluginBlock* block);

// Area event 601: frees the block the event gives back when this module handed it out and has
// not freed it yet; any other pointer is left alone. The error word is cleared.
void DisposeAdvancedPropertiesEvent(PluginBlock* block);
