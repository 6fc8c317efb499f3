// The local-variable table of a run: every local ("$" name) declared in the method text with the
// text that replaces it in the code. Entries stay ordered by name length, longest first (equal
// lengths in the order appended), so that replacing names in that order never replaces the
// beginning of a longer name ($a inside $ab).
//
// Texts in the table are the table's: created through PA_CreateUnistring, disposed of on release.
// Per-entry accessors ignore a null table, a missing entries handle and an index outside 0 to
// count - 1 (getters then answer 0 or null).
#pragma once

#include "TKPluginAPI.h"
#include "TQTypes.h"

typedef HostHandle TQLocalVarArray;

struct LocalVarBlock {
  PA_Unistring name;           // as declared, "$" included
  PA_Unistring localVarToUse;  // the replacement text
  TQLong nameLength;           // the name's length in units
};

TQLocalVarArray VAR_CreateLocalArray();
// Disposes of every entry's texts, then of the entries and the table; the caller's reference is
// left as it is.
void VAR_ReleaseLocalArray(TQLocalVarArray* table);

HostHandle VAR_GetLinesArray(TQLocalVarArray table);
void VAR_SetLinesArray(TQLocalVarArray table, HostHandle entries);
TQLong VAR_GetSizeOfArray(TQLocalVarArray table);
void VAR_SetSizeOfArray(TQLocalVarArray table, TQLong count);

// The getters point into the entries handle: valid until the table next grows.
PA_Unistring* VAR_GetLocalVarName(TQLocalVarArray table, TQLong index);
void VAR_SetLocalVarName(TQLocalVarArray table, TQLong index, const char16_t* name);
PA_Unistring* VAR_GetLocalVarToUse(TQLocalVarArray table, TQLong index);
void VAR_SetLocalVarToUse(TQLocalVarArray table, TQLong index, const char16_t* replacement);
TQLong VAR_GetLocalVarNameLength(TQLocalVarArray table, TQLong index);
// Clears every field of the entry without disposing of anything.
void VAR_InitNewLine(TQLocalVarArray table, TQLong index);

// Adds the name in its place by length with an empty replacement; returns that place. 0 and
// nothing done for a null reference; -1 when the host refuses the memory.
TQLong VAR_AppendToLocalVarArray(TQLocalVarArray* table, PA_Unistring* name);
