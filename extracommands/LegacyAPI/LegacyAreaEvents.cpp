// The area event record of the older interface: plain accessors and the event-bound functions.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "LayerErrors.h"
#include "LegacyAreaRecords.h"
#include "LegacyAreas.h"
#include "LegacyHostCall.h"
#include "LegacyStrings.h"

using tkpa::LoadAt;
using tkpa::ParamPointer;
using tkpa::StoreAt;
using xcapi::Bound;
using xcapi::EventRecord;

namespace {

constexpr int kRectElement = 1;
constexpr int kNameElement = 2;
constexpr int kReferenceElement = 3;

// Bytes of the event record from an offset to its end: the web events' pointer at 14 stops at
// the end of the 20-byte record.
constexpr size_t kEventRecordSize = sizeof(PA_AreaEventBlock);
constexpr size_t kWebPointerOffset = offsetof(PA_AreaEventBlock, vertical);

void StoreInRecord(PA_AreaEventBlock* record, size_t offset, const void* bytes, size_t size) {
  std::memcpy(reinterpret_cast<char*>(record) + offset, bytes,
              std::min(size, kEventRecordSize - offset));
}

int64_t LoadFromRecord(const PA_AreaEventBlock* record, size_t offset) {
  int64_t value = 0;
  std::memcpy(&value, reinterpret_cast<const char*>(record) + offset,
              std::min(sizeof value, kEventRecordSize - offset));
  return value;
}

// The properties record of the event: during event 26 the older host passes its address as the
// 32-bit value at byte 10; during the others in the value field.
PA_AreaPropertiesBlock* PropertiesOf(const PA_AreaEventBlock* record) {
  if (record->eventCode == eLA_DesignInit)
    return ParamPointer<PA_AreaPropertiesBlock>(static_cast<uint32_t>(record->longValue));
  return ParamPointer<PA_AreaPropertiesBlock>(record->value);
}

void ReplyDuringKeyOrClick(PluginBlock* block, int64_t value) {
  if (PA_AreaEventBlock* record = Bound(block, {0, eLA_MouseDown, eLA_KeyDown, eLA_AutoKey}))
    record->value = value;
}

void SendWebData(PA_AreaEventBlock* record, void* a, void* b, int32_t length, int16_t reply) {
  record->value = tkpa::PointerParam(b);
  record->longValue = length;
  const int64_t pointer = tkpa::PointerParam(a);
  StoreInRecord(record, kWebPointerOffset, &pointer, sizeof pointer);
  record->reply = reply;
}

}  // namespace

// --- Plain accessors ---------------------------------------------------------------------------

int16_t PA_GetAreaEvent(PluginBlock* block) {
  const PA_AreaEventBlock* record = EventRecord(block);
  return record != nullptr ? record->eventCode : 0;
}

PA_AreaRect PA_GetAreaRect(PluginBlock* block) {
  const void* rect = xcapi::AreaElement(block, kRectElement);
  return rect != nullptr ? LoadAt<PA_AreaRect>(rect) : PA_AreaRect{0, 0, 0, 0};
}

void PA_GetAreaName(PluginBlock* block, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (const void* name = xcapi::AreaElement(block, kNameElement))
    ToUserString(static_cast<const unsigned char*>(name), buffer);
}

int64_t PA_GetAreaReference(PluginBlock* block) {
  const void* slot = xcapi::AreaElement(block, kReferenceElement);
  return slot != nullptr ? LoadAt<int64_t>(slot) : 0;
}

void PA_SetAreaReference(PluginBlock* block, int64_t reference) {
  if (void* slot = xcapi::AreaElement(block, kReferenceElement)) StoreAt(slot, reference);
}

void PA_DontTakeEvent(PluginBlock* block) {
  if (PA_AreaEventBlock* record = EventRecord(block)) record->value = kLegacyDontTakeEvent;
}

void* PA_GetAdvancedProperties(const PA_AreaPropertiesBlock* properties, int32_t* size) {
  if (size != nullptr) *size = properties != nullptr ? properties->advancedSize : 0;
  return properties != nullptr ? properties->advancedData : nullptr;
}

// --- Event-bound functions ---------------------------------------------------------------------

void PA_GetPluginProperties(PluginBlock* block, PA_AreaPropertiesBlock* destination) {
  PA_AreaEventBlock* record = Bound(block, {eLA_Init, eLA_InitAdvancedProperties, eLA_DesignInit,
                                            eLA_EditAdvancedProperties});
  if (record == nullptr) return;
  const PA_AreaPropertiesBlock* source = PropertiesOf(record);
  if (source != nullptr && destination != nullptr)
    std::memcpy(destination, source, kAreaPropertiesCopySize);
  if (record->eventCode == eLA_Init || record->eventCode == eLA_InitAdvancedProperties)
    record->reply = kLegacyReplyProperties;
}

void PA_SetAdvancedProperties(PluginBlock* block, void* data, int32_t size) {
  PA_AreaEventBlock* record = Bound(block, {eLA_EditAdvancedProperties});
  if (record == nullptr) return;
  PA_AreaPropertiesBlock* properties = PropertiesOf(record);
  if (properties == nullptr) {
    record->reply = 0;
    return;
  }
  properties->advancedData = data;
  properties->advancedSize = size;
  record->reply = kLegacyReplyProperties;
}

void* PA_GetAdvancedPropertiesToDispose(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_DisposeAdvancedProperties});
  return record != nullptr ? ParamPointer<void>(record->value) : nullptr;
}

void PA_SetAdvancedPropertiesEditable(PluginBlock* block, uint8_t editable) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_AdvancedPropertiesEditable}))
    record->value = editable ? eLA_AdvancedPropertiesEditable : 0;
}

void PA_SetMenuIcon(PluginBlock* block, int16_t icon) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_GetMenuIcon})) {
    record->value = eLA_GetMenuIcon;
    record->longValue = icon;
  }
}

void PA_CustomizeDesignMode(PluginBlock* block) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_DesignInit})) record->value = 102;
}

void PA_SetAreaFocusable(PluginBlock* block, uint8_t focusable) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_GetFocus})) record->value = focusable ? 101 : 0;
}

bool PA_IsActivated(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_Select});
  return record != nullptr && record->longValue == 1;
}

bool PA_IsDeActivated(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_Deselect});
  return record != nullptr && record->longValue == 1;
}

void PA_AcceptSelect(PluginBlock* block, uint8_t accept) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_Select})) record->value = accept ? 0 : 103;
}

void PA_AcceptDeselect(PluginBlock* block, uint8_t accept) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_Deselect})) record->value = accept ? 0 : 103;
}

void PA_CallPluginAreaMethod(PluginBlock* block) { ReplyDuringKeyOrClick(block, 301); }
void PA_GotoNextField(PluginBlock* block) { ReplyDuringKeyOrClick(block, 110); }
void PA_GotoPreviousField(PluginBlock* block) { ReplyDuringKeyOrClick(block, 111); }

void PA_GetClick(PluginBlock* block, int16_t* first, int16_t* second) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_MouseDown, 2, 18, eLA_MouseWheel, 131});
  if (first != nullptr) *first = record != nullptr ? record->horizontal : 0;
  if (second != nullptr) *second = record != nullptr ? record->vertical : 0;
}

int16_t PA_GetMouseWheelIncrement(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_MouseWheel});
  return record != nullptr ? static_cast<int16_t>(record->value) : 0;
}

void PA_GetPageChange(PluginBlock* block, int16_t* first, int16_t* second) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_PageChange});
  if (first == nullptr || second == nullptr) return;
  *first = record != nullptr ? record->horizontal : 0;
  *second = record != nullptr ? static_cast<int16_t>(record->longValue) : 0;
}

void PA_RequestRedraw(PluginBlock* block) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_RedrawRequest})) record->reply = 1;
}

bool PA_GetKey(PluginBlock* block, char* character, int16_t* modifiers) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_KeyDown, eLA_AutoKey});
  if (character != nullptr) *character = 0;
  if (modifiers != nullptr) *modifiers = 0;
  if (record == nullptr) return false;
  const int16_t keyModifiers = record->reply;
  char key = static_cast<char>(record->value & 0xFF);
  if (sCharSet == kSetAnsi) {
    // One character as a host string, converted to ANSI the way every string is.
    const char mac[2] = {1, key};
    char ansi[256] = {};
    PA_ConvertStrings(mac, kFormLengthPrefixed, kSetMac, ansi, kFormLengthPrefixed, kSetAnsi);
    key = ansi[0] == 1 ? ansi[1] : 0;
  }
  if (character != nullptr) *character = key;
  if (modifiers != nullptr) *modifiers = keyModifiers;
  return true;
}

void PA_PublishWebPicture(PluginBlock* block, uint8_t publish) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_WebPublishPicture}))
    record->reply = publish ? 3 : 2;
}

void PA_SendHTML(PluginBlock* block, void* a, void* b, int32_t length) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_WebPublishPicture}))
    SendWebData(record, a, b, length, 1);
}

void PA_SendWebPicture(PluginBlock* block, void* a, void* b, int32_t length, int16_t reply) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_WebSendPicture}))
    SendWebData(record, a, b, length, reply);
}

void* PA_GetWebDataToDispose(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_WebDisposeData});
  return record != nullptr ? ParamPointer<void>(LoadFromRecord(record, kWebPointerOffset)) : nullptr;
}
