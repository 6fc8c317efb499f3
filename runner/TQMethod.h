// The code-line table of a run: every line of the method with its line type (0 to 12, see
// TKPlugin.h) and, once compiled, its true and false successors (both 0 until then).
//
// Code texts are the table's: created through PA_CreateUnistring, disposed of on release.
// Per-entry accessors ignore a null table, a missing entries handle and an index outside 0 to
// count - 1 (getters then answer 0 or null).
#pragma once

#include "TKPluginAPI.h"
#include "TQTypes.h"

typedef HostHandle TQMethodArray;

struct CodeLineBlock {
  TQLong lineType;
  PA_Unistring code;
  TQLong trueLine;   // next line after a statement or a true condition
  TQLong falseLine;  // next line after a false condition
};

TQMethodArray METH_CreateCodeLineArray();
// Disposes of every line's code, then of the entries and the table; the caller's reference is
// left as it is.
void METH_ReleaseCodeLineArray(TQMethodArray* table);

HostHandle METH_GetLinesArray(TQMethodArray table);
void METH_SetLinesArray(TQMethodArray table, HostHandle entries);
TQLong METH_GetSizeOfArray(TQMethodArray table);
void METH_SetSizeOfArray(TQMethodArray table, TQLong count);

// Points into the entries handle: valid until the table next grows.
PA_Unistring* METH_GetLineCode(TQMethodArray table, TQLong index);
// Disposes of the old code and stores a new text made from code (null: empty, no host text).
void METH_SetLineCode(TQMethodArray table, TQLong index, const char16_t* code);
TQLong METH_GetLineType(TQMethodArray table, TQLong index);
void METH_SetLineType(TQMethodArray table, TQLong index, TQLong type);
TQLong METH_GetTrueLine(TQMethodArray table, TQLong index);
void METH_SetTrueLine(TQMethodArray table, TQLong index, TQLong line);
TQLong METH_GetFalseLine(TQMethodArray table, TQLong index);
void METH_SetFalseLine(TQMethodArray table, TQLong index, TQLong line);
// Clears every field of the line without disposing of anything.
void METH_InitNewLine(TQMethodArray table, TQLong index);

// Adds a line with the type, a copy of the text and successors 0 and 0; returns its index. 0 and
// nothing done for a null reference; -1 when the host refuses the memory.
TQLong METH_AppendToCodeLineArray(TQMethodArray* table, PA_Unistring* text, TQLong type);
