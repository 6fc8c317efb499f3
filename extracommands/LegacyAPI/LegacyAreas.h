// Plug-in areas through the older interface. An area call's parameters: element 0 the event
// record (PA_AreaEventBlock), 1 the area rectangle, 2 the area's name as a host string, 3 the
// 8-byte area-reference slot. Event-bound functions set sErrorCode to 0 during an event they
// serve; during any other they set it to 4005 and change nothing (outputs get zeros). Plain
// accessors neither check nor touch sErrorCode.
//
// The event, properties and drag records belong to the host and live only during the call.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

enum PA_LegacyAreaEvent : int16_t {
  eLA_MouseDown = 1,
  eLA_KeyDown = 3,
  eLA_AutoKey = 5,
  eLA_Init = 16,
  eLA_GetFocus = 20,
  eLA_Select = 21,
  eLA_Deselect = 22,
  eLA_DesignInit = 26,
  eLA_MouseWheel = 39,
  eLA_PageChange = 71,
  eLA_RedrawRequest = 72,
  eLA_AllowDrop = 80,
  eLA_DragOver = 81,
  eLA_Drop = 82,
  eLA_BeginDrag = 85,
  eLA_WebPublishPicture = 128,
  eLA_WebSendPicture = 129,
  eLA_WebDisposeData = 130,
  eLA_EditAdvancedProperties = 600,
  eLA_DisposeAdvancedProperties = 601,
  eLA_InitAdvancedProperties = 602,
  eLA_AdvancedPropertiesEditable = 603,
  eLA_GetMenuIcon = 604,
};

constexpr int16_t kLegacyReplyProperties = 1536;
constexpr int64_t kLegacyDontTakeEvent = 112;
// The older drag record: the current record's first 78 bytes (no drag context).
constexpr size_t kLegacyDragRecordSize = 78;

// Plain accessors.
int16_t PA_GetAreaEvent(PluginBlock* block);
PA_AreaRect PA_GetAreaRect(PluginBlock* block);
void PA_GetAreaName(PluginBlock* block, char* buffer);  // 256-byte buffer, the switches' form
int64_t PA_GetAreaReference(PluginBlock* block);
void PA_SetAreaReference(PluginBlock* block, int64_t reference);
void PA_DontTakeEvent(PluginBlock* block);  // value field 112 during any event
void* PA_GetAdvancedProperties(const PA_AreaPropertiesBlock* properties, int32_t* size);

// Event-bound functions. During event 26 the properties record's address is the 32-bit value at
// byte 10 of the event record; during 16, 600 and 602 the value field.
void PA_GetPluginProperties(PluginBlock* block, PA_AreaPropertiesBlock* destination);
void PA_SetAdvancedProperties(PluginBlock* block, void* data, int32_t size);
void* PA_GetAdvancedPropertiesToDispose(PluginBlock* block);
void PA_SetAdvancedPropertiesEditable(PluginBlock* block, uint8_t editable);
void PA_SetMenuIcon(PluginBlock* block, int16_t icon);
void PA_CustomizeDesignMode(PluginBlock* block);
void PA_SetAreaFocusable(PluginBlock* block, uint8_t focusable);
bool PA_IsActivated(PluginBlock* block);
bool PA_IsDeActivated(PluginBlock* block);
void PA_AcceptSelect(PluginBlock* block, uint8_t accept);
void PA_AcceptDeselect(PluginBlock* block, uint8_t accept);
void PA_CallPluginAreaMethod(PluginBlock* block);
void PA_GotoNextField(PluginBlock* block);
void PA_GotoPreviousField(PluginBlock* block);
void PA_GetClick(PluginBlock* block, int16_t* first, int16_t* second);
int16_t PA_GetMouseWheelIncrement(PluginBlock* block);
void PA_GetPageChange(PluginBlock* block, int16_t* first, int16_t* second);
void PA_RequestRedraw(PluginBlock* block);
// Events 3 and 5: the character in the low byte of the value field, converted to ANSI (-424)
// when sCharSet is 1, and the modifier word; false with 4005 during another event.
bool PA_GetKey(PluginBlock* block, char* character, int16_t* modifiers);
// Web events; the pointer at byte 14 and the reply word overlap: only the bytes inside the
// 20-byte record are written or read.
void PA_PublishWebPicture(PluginBlock* block, uint8_t publish);
void PA_SendHTML(PluginBlock* block, void* a, void* b, int32_t length);
void PA_SendWebPicture(PluginBlock* block, void* a, void* b, int32_t length, int16_t reply);
void* PA_GetWebDataToDispose(PluginBlock* block);

// Drag and drop.
// Events 80 and 82: the 78-byte drag record, the rest zero (all zero during another event).
PA_DragInfoBlock PA_GetDragAndDropInfo(PluginBlock* block);
void PA_AllowDrop(PluginBlock* block, uint8_t allow);
void PA_CustomizeDragOver(PluginBlock* block);
void PA_GetDragPositions(PluginBlock* block, int64_t* value, int16_t* first, int16_t* second);
// From a drag record: -1 none, 0 a variable, 1 a table, 2 a field.
int16_t PA_GetDragAndDropKind(const PA_DragInfoBlock& record);
void PA_GetDragAndDropTableField(const PA_DragInfoBlock& record, int16_t* table, int16_t* field);
// The dragged variable: its name is the host string of at most 31 characters at byte 42 of the
// drag record (byte 41 non-zero for an interprocess variable), read through -19 or -125; a copy
// the caller releases. Host-error rule.
PA_VarBlock PA_GetDragAndDropVariable(const PA_DragInfoBlock& record);
// -180: the host runs the drag before the call returns. Cleared rule.
void PA_DragAndDrop(int16_t a, int16_t b, uint8_t flag, int64_t value);
// -161 with 0 in param1; the device context back in param1. Host-error rule.
int64_t PA_GetUpdateHDC();
