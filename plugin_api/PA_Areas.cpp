#include "PA_Areas.h"

#include <algorithm>
#include <initializer_list>

#include "CoreGraphicsRecorder.h"
#include "HostCall.h"

using namespace tkpa;

namespace {

// Parameter elements of an area call.
constexpr int kEventElement = 0;
constexpr int kRectElement = 1;
constexpr int kNameElement = 2;
constexpr int kReferenceElement = 3;
constexpr int kObjectNameElement = 5;

void* Element(PluginBlock* block, int index) {
  if (block == nullptr || block->parameters == nullptr) return nullptr;
  return block->parameters[index];
}

PA_AreaEventBlock* EventRecord(PluginBlock* block) {
  return static_cast<PA_AreaEventBlock*>(Element(block, kEventElement));
}

// The layer check of the event-bound functions: the record when the current event is one of
// the listed ones (sErrorCode 0), else null (sErrorCode 4005).
PA_AreaEventBlock* Bound(PluginBlock* block, std::initializer_list<int16_t> events) {
  PA_AreaEventBlock* record = EventRecord(block);
  const bool holds = record != nullptr &&
                     std::find(events.begin(), events.end(), record->eventCode) != events.end();
  LayerCheck(holds, eLE_WrongAreaEvent);
  return holds ? record : nullptr;
}

// Bytes of the event record from an offset to its end: writes and reads at the web events' offset
// 14 stop there instead of running past the 20-byte record.
constexpr size_t kEventRecordSize = sizeof(PA_AreaEventBlock);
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
constexpr size_t kWebPointerOffset = offsetof(PA_AreaEventBlock, vertical);

int64_t AreaReferenceForHost(PluginBlock* block) {
  return LoadAt<int64_t>(Element(block, kReferenceElement));
}

}  // namespace

// --- Plain accessors ---------------------------------------------------------------------------

int16_t PA_GetAreaEvent(PluginBlock* block) {
  const PA_AreaEventBlock* record = EventRecord(block);
  return record != nullptr ? record->eventCode : 0;
}

PA_AreaRect PA_GetAreaRect(PluginBlock* block) {
  return LoadAt<PA_AreaRect>(Element(block, kRectElement));
}

PA_Unistring* PA_GetAreaName(PluginBlock* block) {
  return static_cast<PA_Unistring*>(Element(block, kNameElement));
}

PA_Unistring* PA_GetAreaObjectName(PluginBlock* block) {
  return static_cast<PA_Unistring*>(Element(block, kObjectNameElement));
}

int64_t PA_GetAreaReference(PluginBlock* block) { return AreaReferenceForHost(block); }

void PA_SetAreaReference(PluginBlock* block, int64_t reference) {
  void* slot = Element(block, kReferenceElement);
  if (slot != nullptr) StoreAt(slot, reference);
}

void PA_DontTakeEvent(PluginBlock* block) {
  PA_AreaEventBlock* record = EventRecord(block);
  if (record != nullptr) record->value = kAreaValueDontTakeEvent;
}

void* PA_GetAdvancedProperties(const PA_AreaPropertiesBlock* properties, int32_t* size) {
  if (properties == nullptr) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  if (size != nullptr) *size = properties->advancedSize;
  return properties->advancedData;
}

// --- Event-bound functions ---------------------------------------------------------------------

void PA_GetPluginProperties(PluginBlock* block, PA_AreaPropertiesBlock* destination) {
  PA_AreaEventBlock* record =
      Bound(block, {eAE_Init, eAE_InitAdvancedProperties, eAE_DesignInit,
                    eAE_EditAdvancedProperties});
  if (record == nullptr) return;
  const int16_t event = record->eventCode;
  // In design mode the value field may already hold the module's design-mode reply instead of
  // the record's address: that value is no record to copy from (and the reply stays).
  if (event == eAE_DesignInit && record->value == kAreaValueDesignMode) return;
  const auto* source = ParamPointer<const PA_AreaPropertiesBlock>(record->value);
  if (source != nullptr && destination != nullptr)
    std::memcpy(destination, source, kAreaPropertiesCopySize);
  if (event == eAE_Init || event == eAE_InitAdvancedProperties)
    record->reply = kAreaReplyProperties;
#ifndef TK_CALENDAR_COPY
  if (event == eAE_DesignInit) record->value = 0;
#endif
}

void PA_SetAdvancedProperties(PluginBlock* block, void* data, int32_t size) {
  PA_AreaEventBlock* record = Bound(block, {eAE_EditAdvancedProperties});
  if (record == nullptr) return;
  auto* properties = ParamPointer<PA_AreaPropertiesBlock>(record->value);
  if (properties == nullptr) {
    record->reply = 0;
    return;
  }
  properties->advancedData = data;
  properties->advancedSize = size;
  record->reply = kAreaReplyProperties;
}

void* PA_GetAdvancedPropertiesToDispose(PluginBlock* block) {
  PA_AreaEventBlock* record = Bound(block, {eAE_DisposeAdvancedProperties});
  return record != nullptr ? ParamPointer<void>(record->value) : nullptr;
}

void PA_SetAdvancedPropertiesEditable(PluginBlock* block, uint8_t editable) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_AdvancedPropertiesEditable}))
    record->value = editable ? eAE_AdvancedPropertiesEditable : 0;
}

void PA_SetMenuIcon(PluginBlock* block, int16_t icon) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_GetMenuIcon})) {
    record->value = eAE_GetMenuIcon;
    record->longValue = icon;
  }
}

void PA_CustomizeDesignMode(PluginBlock* block) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_DesignInit}))
    record->value = kAreaValueDesignMode;
}

void PA_SetAreaFocusable(PluginBlock* block, uint8_t focusable) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_GetFocus})) record->value = focusable ? 101 : 0;
}

bool PA_IsActivated(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_Select});
  return record != nullptr && record->longValue == 1;
}

bool PA_IsDeActivated(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_Deselect});
  return record != nullptr && record->longValue == 1;
}

void PA_AcceptSelect(PluginBlock* block, uint8_t accept) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_Select})) record->value = accept ? 0 : 103;
}

void PA_AcceptDeselect(PluginBlock* block, uint8_t accept) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_Deselect})) record->value = accept ? 0 : 103;
}

namespace {
void ReplyDuringKeyOrClick(PluginBlock* block, int64_t value) {
  if (PA_AreaEventBlock* record = Bound(block, {0, eAE_MouseDown, eAE_KeyDown, eAE_AutoKey}))
    record->value = value;
}
}  // namespace

void PA_CallPluginAreaMethod(PluginBlock* block) { ReplyDuringKeyOrClick(block, 301); }
void PA_GotoNextField(PluginBlock* block) { ReplyDuringKeyOrClick(block, 110); }
void PA_GotoPreviousField(PluginBlock* block) { ReplyDuringKeyOrClick(block, 111); }

void PA_GetClick(PluginBlock* block, int16_t* first, int16_t* second) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_MouseDown, 2, 18, eAE_MouseWheel, 131});
  if (first != nullptr) *first = record != nullptr ? record->horizontal : 0;
  if (second != nullptr) *second = record != nullptr ? record->vertical : 0;
}

int16_t PA_GetMouseWheelIncrement(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_MouseWheel});
  return record != nullptr ? static_cast<int16_t>(record->value) : 0;
}

bool PA_IsAreaVisible(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_PageChange, eAE_Visibility});
  return record != nullptr && record->vertical == 1;
}

void PA_GetPageChange(PluginBlock* block, int16_t* first, int16_t* second) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_PageChange});
  if (first == nullptr || second == nullptr) return;
  *first = record != nullptr ? record->horizontal : 0;
  *second = record != nullptr ? static_cast<int16_t>(record->longValue) : 0;
}

void PA_RequestRedraw(PluginBlock* block) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_RedrawRequest})) record->reply = 1;
}

PA_DragInfoBlock PA_GetDragAndDropInfo(PluginBlock* block) {
  PA_DragInfoBlock info;
  std::memset(&info, 0, sizeof info);
  const PA_AreaEventBlock* record = Bound(block, {eAE_AllowDrop, eAE_Drop});
  const auto* source =
      record != nullptr ? ParamPointer<const PA_DragInfoBlock>(record->value) : nullptr;
  if (source != nullptr) std::memcpy(&info, source, sizeof info);
  return info;
}

void PA_AllowDrop(PluginBlock* block, uint8_t allow) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_AllowDrop}))
    record->reply = allow ? kAreaReplyDropAllowed : kAreaReplyDropRefused;
}

void PA_CustomizeDragOver(PluginBlock* block) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_DragOver})) record->reply = 1;
}

void PA_GetDragPositions(PluginBlock* block, int64_t* value, int16_t* first, int16_t* second) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_DragOver, eAE_BeginDrag});
  int64_t dragged = 0;
  if (record != nullptr && record->eventCode == eAE_DragOver) {
    const auto* drag = ParamPointer<const PA_DragInfoBlock>(record->value);
    if (drag != nullptr) dragged = drag->value;
  }
  if (value != nullptr) *value = dragged;
  if (first != nullptr) *first = record != nullptr ? record->horizontal : 0;
  if (second != nullptr) *second = record != nullptr ? record->vertical : 0;
}

int64_t PA_GetDragAndDropContext(PluginBlock* block) {
  const PA_AreaEventBlock* record =
      Bound(block, {eAE_AllowDrop, eAE_DragOver, eAE_Drop, eAE_BeginDrag});
  if (record == nullptr) return 0;
  if (record->eventCode == eAE_BeginDrag) return record->value;
  const auto* drag = ParamPointer<const PA_DragInfoBlock>(record->value);
  return drag != nullptr ? drag->context : 0;
}

void PA_PublishWebPicture(PluginBlock* block, uint8_t publish) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_WebPublishPicture}))
    record->reply = publish ? 3 : 2;
}

namespace {
void SendWebData(PA_AreaEventBlock* record, void* a, void* b, int32_t length, int16_t reply) {
  record->value = PointerParam(b);
  record->longValue = length;
  const int64_t pointer = PointerParam(a);
  StoreInRecord(record, kWebPointerOffset, &pointer, sizeof pointer);
  record->reply = reply;
}
}  // namespace

void PA_SendHTML(PluginBlock* block, void* a, void* b, int32_t length) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_WebPublishPicture}))
    SendWebData(record, a, b, length, 1);
}

void PA_SendWebPicture(PluginBlock* block, void* a, void* b, int32_t length, int16_t reply) {
  if (PA_AreaEventBlock* record = Bound(block, {eAE_WebSendPicture}))
    SendWebData(record, a, b, length, reply);
}

void* PA_GetWebDataToDispose(PluginBlock* block) {
  const PA_AreaEventBlock* record = Bound(block, {eAE_WebDisposeData});
  return record != nullptr ? ParamPointer<void>(LoadFromRecord(record, kWebPointerOffset))
                           : nullptr;
}

// --- Host calls --------------------------------------------------------------------------------

bool PA_GetKey(PluginBlock* block, int16_t* character, int32_t* modifiers, uint8_t* b1,
               uint8_t* b2, uint8_t* b3) {
  PA_AreaEventBlock* record = EventRecord(block);
  if (record == nullptr || (record->eventCode != eAE_KeyDown && record->eventCode != eAE_AutoKey)) {
    sErrorCode = eLE_WrongAreaEvent;
    return false;
  }
  HostCallBlock call;
  ClearBlock(call);
  call.handle = record;
  CallHost(eHS_GetKey, call, ErrorRule::Untouched);
  if (call.option1 == 0) return false;
  if (character != nullptr) *character = static_cast<int16_t>(call.param1);
  if (modifiers != nullptr) *modifiers = call.longValue;
  if (b1 != nullptr) *b1 = static_cast<uint8_t>(call.param2);
  if (b2 != nullptr) *b2 = static_cast<uint8_t>(call.param3);
  if (b3 != nullptr) *b3 = static_cast<uint8_t>(call.param4);
  return true;
}

namespace {
void RedrawArea(PluginBlock* block, uint8_t now, int64_t second) {
  const PA_AreaEventBlock* record = EventRecord(block);
  if (record != nullptr &&
      (record->eventCode == eAE_Update || record->eventCode == eAE_DesignUpdate)) {
    sErrorCode = eLE_WrongAreaEvent;
    return;
  }
  HostCallBlock call;
  ClearBlock(call);
  call.handle = ParamPointer<void>(AreaReferenceForHost(block));
  call.param1 = now;
  call.param2 = second;
  CallHost(eHS_RedrawArea, call, ErrorRule::Untouched);
}
}  // namespace

#ifdef TK_CALENDAR_COPY
void PA_RedrawArea(PluginBlock* block, uint8_t now) { RedrawArea(block, now, 0); }
#else
void PA_RedrawArea(PluginBlock* block, uint8_t now, int64_t second) {
  RedrawArea(block, now, second);
}
#endif

PA_AreaRect PA_GetAreaPortBounds(PluginBlock* block) {
  PA_AreaRect bounds{0, 0, 0, 0};
  if (PA_GetAreaEvent(block) == eAE_DesignInit) {
    const PA_AreaRect rect = PA_GetAreaRect(block);
    bounds.bottom = static_cast<int16_t>(rect.bottom - rect.top);
    bounds.right = static_cast<int16_t>(rect.right - rect.left);
    return bounds;
  }
  HostCallBlock call;
  ClearBlock(call);
  call.handle = ParamPointer<void>(AreaReferenceForHost(block));
  call.param1 = PointerParam(&bounds);
  CallHost(eHS_GetAreaPortBounds, call, ErrorRule::Untouched);
  return bounds;
}

int64_t PA_GetUpdateHDC() {
  HostCallBlock call;
  ClearBlock(call);
  CallHost(eHS_GetUpdateHDC, call, ErrorRule::HostError);
  // Device contexts are 32-bit values: the high half of param1 is not part of the answer.
  return static_cast<int32_t>(call.param1);
}

// --- Drawing axis ------------------------------------------------------------------------------

namespace {

CGContextRef DrawingContext(PluginBlock* block) {
  const PA_AreaEventBlock* record = EventRecord(block);
  if (record == nullptr) return nullptr;
  switch (record->eventCode) {
    case eAE_Update:
    case 28:
    case 29:
      return ParamPointer<CGContext>(record->value);
    case eAE_DesignInit: {
      PA_AreaPropertiesBlock properties;
      std::memset(&properties, 0, sizeof properties);
      PA_GetPluginProperties(block, &properties);
      return ParamPointer<CGContext>(properties.drawingContext);
    }
    default:
      return nullptr;
  }
}

struct AxisGeometry {
  PA_AreaRect rect;
  PA_AreaRect port;
  int16_t portHeight;
  int16_t width;
  int16_t height;
};

AxisGeometry Geometry(PluginBlock* block) {
  AxisGeometry g;
  g.port = PA_GetAreaPortBounds(block);
  g.rect = PA_GetAreaRect(block);
  g.portHeight = static_cast<int16_t>(g.port.bottom - g.port.top);
  g.width = static_cast<int16_t>(g.rect.right - g.rect.left);
  g.height = static_cast<int16_t>(g.rect.bottom - g.rect.top);
  return g;
}

void WriteAxis(int16_t* out, int16_t value) {
  if (out != nullptr) *out = value;
}

}  // namespace

void PA_UseQuartzAxis(PluginBlock* block, int16_t* left, int16_t* top, int16_t* width,
                      int16_t* height) {
  CGContextRef context = DrawingContext(block);
  if (context == nullptr) return;
  const AxisGeometry g = Geometry(block);
  CGContextScaleCTM(context, 1, -1);
  CGContextTranslateCTM(context, 0, -g.portHeight);
  WriteAxis(left, g.rect.left);
  WriteAxis(width, g.width);
  WriteAxis(height, g.height);
  WriteAxis(top, static_cast<int16_t>(g.portHeight - (g.rect.top + g.height)));
}

void PA_UseQuickdrawAxis(PluginBlock* block, int16_t* left, int16_t* top, int16_t* width,
                         int16_t* height) {
  CGContextRef context = DrawingContext(block);
  if (context == nullptr) return;
  const AxisGeometry g = Geometry(block);
  CGContextTranslateCTM(context, 0, g.portHeight);
  CGContextScaleCTM(context, 1, -1);
  WriteAxis(left, g.rect.left);
  WriteAxis(width, g.width);
  WriteAxis(height, g.height);
  WriteAxis(top, g.port.top);
}
