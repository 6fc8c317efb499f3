#include "TQMethod.h"

#include <cstring>

#include "TQTableStore.h"
#include "Utilities.h"

namespace {

CodeLineBlock* Line(TQMethodArray table, TQLong index) {
  return reinterpret_cast<CodeLineBlock*>(TQTableEntry(table, index, sizeof(CodeLineBlock)));
}

}  // namespace

TQMethodArray METH_CreateCodeLineArray() { return TQTableCreate(); }

void METH_ReleaseCodeLineArray(TQMethodArray* table) {
  if (table == nullptr || *table == nullptr) return;
  for (TQLong i = 0; i < METH_GetSizeOfArray(*table); ++i) {
    CodeLineBlock* line = Line(*table, i);
    if (line == nullptr) continue;
    DisposeUnistringIfAny(&line->code);
    line->lineType = line->trueLine = line->falseLine = 0;
  }
  TQTableRelease(*table);
}

HostHandle METH_GetLinesArray(TQMethodArray table) {
  TQTableHeader* header = TQTableHeaderOf(table);
  return header != nullptr ? header->entries : nullptr;
}
void METH_SetLinesArray(TQMethodArray table, HostHandle entries) {
  TQTableSetEntries(table, entries, sizeof(CodeLineBlock));
}
TQLong METH_GetSizeOfArray(TQMethodArray table) {
  TQTableHeader* header = TQTableHeaderOf(table);
  return header != nullptr ? header->count : 0;
}
void METH_SetSizeOfArray(TQMethodArray table, TQLong count) {
  // Lines dropped by a lower count lose their code now: nothing else would dispose of it
  // (release and growth see only the lines below count), and raising the count again reads
  // them as cleared.
  for (TQLong i = count < 0 ? 0 : count; i < METH_GetSizeOfArray(table); ++i) {
    DisposeUnistringIfAny(&Line(table, i)->code);
    METH_InitNewLine(table, i);
  }
  TQTableSetCount(table, count);
}

PA_Unistring* METH_GetLineCode(TQMethodArray table, TQLong index) {
  CodeLineBlock* line = Line(table, index);
  return line != nullptr ? &line->code : nullptr;
}
void METH_SetLineCode(TQMethodArray table, TQLong index, const char16_t* code) {
  CodeLineBlock* line = Line(table, index);
  if (line == nullptr) return;
  PA_Unistring made{};
  if (code != nullptr) made = NewUnistring(code);  // before the old text goes: code may be it
  DisposeUnistringIfAny(&line->code);
  line->code = made;
}
TQLong METH_GetLineType(TQMethodArray table, TQLong index) {
  CodeLineBlock* line = Line(table, index);
  return line != nullptr ? line->lineType : 0;
}
void METH_SetLineType(TQMethodArray table, TQLong index, TQLong type) {
  if (CodeLineBlock* line = Line(table, index)) line->lineType = type;
}
TQLong METH_GetTrueLine(TQMethodArray table, TQLong index) {
  CodeLineBlock* line = Line(table, index);
  return line != nullptr ? line->trueLine : 0;
}
void METH_SetTrueLine(TQMethodArray table, TQLong index, TQLong next) {
  if (CodeLineBlock* line = Line(table, index)) line->trueLine = next;
}
TQLong METH_GetFalseLine(TQMethodArray table, TQLong index) {
  CodeLineBlock* line = Line(table, index);
  return line != nullptr ? line->falseLine : 0;
}
void METH_SetFalseLine(TQMethodArray table, TQLong index, TQLong next) {
  if (CodeLineBlock* line = Line(table, index)) line->falseLine = next;
}
void METH_InitNewLine(TQMethodArray table, TQLong index) {
  if (CodeLineBlock* line = Line(table, index)) std::memset(line, 0, sizeof *line);
}

TQLong METH_AppendToCodeLineArray(TQMethodArray* table, PA_Unistring* text, TQLong type) {
  if (table == nullptr) return 0;
  PA_Unistring copy = CopyUnistring(text);  // before growing: text may point into the table
  const TQLong index = TQTableGrow(*table, sizeof(CodeLineBlock));
  if (index < 0) {
    DisposeUnistringIfAny(&copy);
    return -1;
  }
  CodeLineBlock* line = Line(*table, index);
  line->lineType = type;
  line->code = copy;
  line->trueLine = line->falseLine = 0;
  return index;
}
