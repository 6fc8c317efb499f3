/*
 * Stores a process variable and judges the outcome by the host's last error.
 */
#include "TQHostWrites.h"

#include "TQMemory.h"

bool SetHostVariable(const char16_t* name, PA_VarBlock* record, uint8_t flag) {
  PA_SetVariable(name, *record, flag);
  // The record stays uncleared here, since the host now holds its data.
  if (PA_GetLastError() == 0) return true;
  if (PA_GetVariableKind(*record) != eVK_Undefined) PA_ClearVariable(record);
  TQNoteRefusedMemory();
  return false;
}
