// Starting a drag, and reading the host's drag record.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// What a drag record carries (PA_GetDragAndDropKind).
enum PA_DragKind : int16_t {
  eDK_None = -1,
  eDK_Variable = 0,
  eDK_Table = 1,
  eDK_Field = 2,
};

// -180: the host runs the whole drag, sending the drag events to the areas under the pointer,
// before the call returns. Cleared rule.
#ifdef TK_CALENDAR_COPY
void PA_DragAndDrop(int16_t a, int16_t b, int64_t value);
#else
void PA_DragAndDrop(int16_t a, int16_t b, uint8_t flag, int64_t value);
#endif

// Local readers of a drag record (no host call, sErrorCode untouched).
PA_DragKind PA_GetDragAndDropKind(PA_DragInfoBlock record);
void PA_GetDragAndDropTableField(PA_DragInfoBlock record, int16_t* table, int16_t* field);

// -635: the dragged variable (a deep copy the caller releases with PA_ClearVariable); index gets
// the dragged element. Host-error rule.
PA_VarBlock PA_GetDragAndDropVariable(PA_DragInfoBlock record, int32_t* index);
