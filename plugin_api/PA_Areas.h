// Plug-in area events: reading the event record and the area's state, and writing the module's
// answers. Event-bound functions follow the layer-check rule: during an event they serve they set
// sErrorCode to 0, during any other they set it to 4005 and change nothing in the event record
// (outputs get their zero defaults). The host-call functions say their rule.
//
// The event record, the properties record and the drag record belong to the host and are valid
// only during the call that delivered them: keep copies, never the pointers.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Event codes that the functions below are bound to.
enum PA_AreaEventCode : int16_t {
  eAE_MouseDown = 1,
  eAE_KeyDown = 3,
  eAE_AutoKey = 5,
  eAE_Update = 6,
  eAE_Init = 16,
  eAE_Deinit = 17,
  eAE_GetFocus = 20,  // asks whether the area takes the focus
  eAE_Select = 21,
  eAE_Deselect = 22,
  eAE_DesignUpdate = 25,
  eAE_DesignInit = 26,
  eAE_MouseWheel = 39,
  eAE_PageChange = 71,
  eAE_RedrawRequest = 72,
  eAE_AllowDrop = 80,
  eAE_DragOver = 81,
  eAE_Drop = 82,
  eAE_BeginDrag = 85,
  eAE_Visibility = 86,
  eAE_WebPublishPicture = 128,
  eAE_WebSendPicture = 129,
  eAE_WebDisposeData = 130,
  eAE_EditAdvancedProperties = 600,
  eAE_DisposeAdvancedProperties = 601,
  eAE_InitAdvancedProperties = 602,
  eAE_AdvancedPropertiesEditable = 603,
  eAE_GetMenuIcon = 604,
};

// Reply codes written into the value field or the reply word.
constexpr int16_t kAreaReplyProperties = 1536;
constexpr int16_t kAreaReplyDropAllowed = 20299;  // 'OK'
constexpr int16_t kAreaReplyDropRefused = 20047;  // 'NO'
constexpr int64_t kAreaValueDontTakeEvent = 112;
constexpr int64_t kAreaValueDesignMode = 102;

// Plain accessors: no check, no host call, sErrorCode untouched.
int16_t PA_GetAreaEvent(PluginBlock* block);
PA_AreaRect PA_GetAreaRect(PluginBlock* block);
PA_Unistring* PA_GetAreaName(PluginBlock* block);
PA_Unistring* PA_GetAreaObjectName(PluginBlock* block);
int64_t PA_GetAreaReference(PluginBlock* block);
void PA_SetAreaReference(PluginBlock* block, int64_t reference);
void PA_DontTakeEvent(PluginBlock* block);
void* PA_GetAdvancedProperties(const PA_AreaPropertiesBlock* properties, int32_t* size);

// Event-bound functions.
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
bool PA_IsAreaVisible(PluginBlock* block);
void PA_GetPageChange(PluginBlock* block, int16_t* first, int16_t* second);
void PA_RequestRedraw(PluginBlock* block);
PA_DragInfoBlock PA_GetDragAndDropInfo(PluginBlock* block);
void PA_AllowDrop(PluginBlock* block, uint8_t allow);
void PA_CustomizeDragOver(PluginBlock* block);
void PA_GetDragPositions(PluginBlock* block, int64_t* value, int16_t* first, int16_t* second);
int64_t PA_GetDragAndDropContext(PluginBlock* block);
// Web events. The host's pointer at offset 14 and the reply word at 18 overlap; only the bytes
// that lie inside the 20-byte event record are written or read.
void PA_PublishWebPicture(PluginBlock* block, uint8_t publish);
void PA_SendHTML(PluginBlock* block, void* a, void* b, int32_t length);
void PA_SendWebPicture(PluginBlock* block, void* a, void* b, int32_t length, int16_t reply);
void* PA_GetWebDataToDispose(PluginBlock* block);

// Host calls about the area.
// -616 during events 3 and 5 only (else 4005 and false); untouched rule.
bool PA_GetKey(PluginBlock* block, int16_t* character, int32_t* modifiers, uint8_t* b1,
               uint8_t* b2, uint8_t* b3);
// -714, refused during events 6 and 25 (4005, no call); untouched rule.
#ifdef TK_CALENDAR_COPY
void PA_RedrawArea(PluginBlock* block, uint8_t now);
#else
void PA_RedrawArea(PluginBlock* block, uint8_t now, int64_t second);
#endif
// -715; during event 26 (design mode) no call: {0, 0, height, width} of the area rectangle.
PA_AreaRect PA_GetAreaPortBounds(PluginBlock* block);
// -161 with 0 in the handle field and param1; host-error rule. The device context is the low 32
// bits of param1, sign-extended.
int64_t PA_GetUpdateHDC();

// Drawing axis of the macOS drawing context (events 6, 28, 29 from the value field; event 26
// from the properties record). Without a context nothing happens and nothing is written.
void PA_UseQuartzAxis(PluginBlock* block, int16_t* left, int16_t* top, int16_t* width,
                      int16_t* height);
void PA_UseQuickdrawAxis(PluginBlock* block, int16_t* left, int16_t* top, int16_t* width,
                         int16_t* height);
