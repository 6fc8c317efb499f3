/*
 * Reads an area's event record, rectangle and name from the host's call block; missing records
 * give null or an empty name.
 */
#include "area/module/VNEventBlock.h"

#include <cstring>

PA_AreaEventBlock* EventRecordOf(PluginBlock* block) {
  return block != nullptr && block->parameters != nullptr ? static_cast<PA_AreaEventBlock*>(block->parameters[0])
                                                          : nullptr;
}

RWRect AreaRectOf(PluginBlock* block) {
  const PA_AreaRect r = PA_GetAreaRect(block);
  return RWRect{double(r.top), double(r.left), double(r.bottom), double(r.right)};
}

XF::UString AreaNameOf(PluginBlock* block) {
  XF::UString name;
  const PA_Unistring* text = PA_GetAreaName(block);
  if (text == nullptr) return name;
  PA_Unistring record;
  // The name's length and text pointer are read from this local copy of the record.
  std::memcpy(&record, text, sizeof record);
  if (record.text != nullptr && record.length > 0) name.SetUTF16(record.text, record.length);
  return name;
}
