#include "area/settings/EditAdvancedProperties.h"

#include <cstring>
#include <memory>

#include "area/settings/CAPDialog.h"
#include "area/settings/StQbHandle.h"
#include "area/settings/VNAdvancedProperties.h"
#include "area/settings/VNSettingsBlocks.h"

namespace {

// The working copy the dialog edits: the blob read into a defaulted record, or the defaults
// alone when there is no blob or it does not read (so nothing of a partial read shows, and
// accepting cannot turn fragments of a broken blob into a new one).
std::unique_ptr<VNAdvancedProperties> WorkingCopy(const void* blob, int32_t size) {
  auto settings = std::make_unique<VNAdvancedProperties>();
  settings->SetDefaults();
  if (size > 0 && settings->ReadBlob(blob, size)) return settings;
  if (size > 0) {
    settings = std::make_unique<VNAdvancedProperties>();
    settings->SetDefaults();
  }
  return settings;
}

int16_t ReplyWord(PluginBlock* block) {
  if (block == nullptr || block->parameters == nullptr || block->parameters[0] == nullptr) return 0;
  PA_AreaEventBlock record;
  std::memcpy(&record, block->parameters[0], sizeof record);
  return record.reply;
}

}  // namespace

AdvancedPropertiesAnswer RunAdvancedPropertiesDialog(const void* blob, int32_t size,
                                                     const XF::UString& objectName) {
  const std::unique_ptr<VNAdvancedProperties> settings = WorkingCopy(blob, size);
  CAPDialog dialog(&objectName, settings.get());
  gAdvancedPropertiesDialogOpen = 1;
  AdvancedPropertiesAnswer answer;
  if (dialog.RunModal() != 1) return answer;
  if (dialog.GetObjectLong("vn_Clear_AP") == 1) {
    answer.handOver = true;
    return answer;
  }
  dialog.GetVariables();
  const StQbHandle written(settings->WriteBlob());
  if (written.get() == nullptr) return answer;
  answer.size = qb_GetHandleSize(written.get());
  answer.data = SettingsBlocks().HandOutCopy(*written.get(), answer.size);
  answer.handOver = true;
  return answer;
}

void EditAdvancedPropertiesEvent(PluginBlock* block) {
  PA_AreaPropertiesBlock properties;
  std::memset(&properties, 0, sizeof properties);
  PA_GetPluginProperties(block, &properties);
  int32_t size = 0;
  const void* blob = PA_GetAdvancedProperties(&properties, &size);

  // A length of 0 or less is an empty name (-1 would have the text read up to a 0 unit the host
  // never promised).
  XF::UString objectName;
  if (const PA_Unistring* name = PA_GetAreaName(block)) {
    PA_Unistring copy;
    std::memcpy(&copy, name, sizeof copy);
    if (copy.text != nullptr && copy.length > 0) objectName.SetUTF16(copy.text, copy.length);
  }

  const AdvancedPropertiesAnswer answer = RunAdvancedPropertiesDialog(blob, size, objectName);
  if (!answer.handOver) return;
  PA_SetAdvancedProperties(block, answer.data, answer.size);
  // Without a properties record the host never sees the block: it would never come back.
  if (answer.data != nullptr && ReplyWord(block) != kAreaReplyProperties)
    SettingsBlocks().Release(answer.data);
}

void DisposeAdvancedPropertiesEvent(PluginBlock* block) {
  SettingsBlocks().Release(PA_GetAdvancedPropertiesToDispose(block));
  sErrorCode = 0;
}
