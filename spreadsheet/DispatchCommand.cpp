// The map of routine numbers to handlers.
#include "DispatchCommand.h"

#include <array>

#include "Handlers.h"

namespace tabrel {

namespace {

constexpr int kRoutineCount = 114;

std::array<Handler, kRoutineCount + 1> BuildTable() {
  std::array<Handler, kRoutineCount + 1> table{};
  table[1] = NewFormat;
  table[2] = NewFont;
  table[3] = SaveWorkbook;
  table[4] = DeleteWorkbook;
  table[5] = NewWorkbook;
  table[6] = NewSheet;
  table[7] = NewFunctionNode0;
  table[8] = NewAreaNode;
  table[9] = NewCellRefNode;
  table[10] = NewFunctionNode1;
  table[11] = NewFunctionNode2;
  table[12] = NewNumberCell;
  table[13] = NewLabelCell;
  table[14] = SetRowHeight;
  table[15] = SetColumnWidth;
  table[16] = MergeCells;
  table[17] = NewRange;
  table[18] = FindOrMakeCell;
  table[19] = NewBooleanCell;
  table[20] = NewNoteCell;
  table[21] = NewHyperlinkCell;
  table[22] = NewFormulaCell;
  table[23] = ForgetSheet;
  table[25] = SetCellFormat;
  table[26] = GetCellRow;
  table[27] = GetCellColumn;
  table[29] = GetCellFormatId;
  table[48] = ForgetCell;
  table[69] = ForgetRange;
  table[114] = ForgetRange;
  for (int routine : {24, 28}) table[routine] = AttributeCommand;
  for (int routine = 30; routine <= 47; ++routine) table[routine] = AttributeCommand;
  for (int routine = 49; routine <= 68; ++routine) table[routine] = AttributeCommand;
  for (int routine = 70; routine <= 88; ++routine) table[routine] = FontCommand;
  for (int routine = 89; routine <= 113; ++routine) table[routine] = FormatCommand;
  return table;
}

const std::array<Handler, kRoutineCount + 1> kHandlers = BuildTable();

}  // namespace

void DispatchCommand(int32_t routine, void* result, void** params) {
  if (static_cast<uint32_t>(routine) - 1u > static_cast<uint32_t>(kRoutineCount - 1)) return;
  if (Handler handler = kHandlers[static_cast<size_t>(routine)]) handler(CommandArgs(routine, result, params));
}

}  // namespace tabrel
