// The map of routine numbers to handlers.
#include "DispatchCommand.h"

namespace tabrel {

// One entry per routine, in order; the array's size is checked against the declaration.
const Handler SpreadsheetCommand[] = {
    NewFormat,  // 1
    NewFont,  // 2
    SaveWorkbook,  // 3
    DeleteWorkbook,  // 4
    NewWorkbook,  // 5
    NewSheet,  // 6
    NewFunctionNode0,  // 7
    NewAreaNode,  // 8
    NewCellRefNode,  // 9
    NewFunctionNode1,  // 10
    NewFunctionNode2,  // 11
    NewNumberCell,  // 12
    NewLabelCell,  // 13
    SetRowHeight,  // 14
    SetColumnWidth,  // 15
    MergeCells,  // 16
    NewRange,  // 17
    FindOrMakeCell,  // 18
    NewBooleanCell,  // 19
    NewNoteCell,  // 20
    NewHyperlinkCell,  // 21
    NewFormulaCell,  // 22
    ForgetSheet,  // 23
    AttributeCommand,  // 24
    SetCellFormat,  // 25
    GetCellRow,  // 26
    GetCellColumn,  // 27
    AttributeCommand,  // 28
    GetCellFormatId,  // 29
    AttributeCommand,  // 30
    AttributeCommand,  // 31
    AttributeCommand,  // 32
    AttributeCommand,  // 33
    AttributeCommand,  // 34
    AttributeCommand,  // 35
    AttributeCommand,  // 36
    AttributeCommand,  // 37
    AttributeCommand,  // 38
    AttributeCommand,  // 39
    AttributeCommand,  // 40
    AttributeCommand,  // 41
    AttributeCommand,  // 42
    AttributeCommand,  // 43
    AttributeCommand,  // 44
    AttributeCommand,  // 45
    AttributeCommand,  // 46
    AttributeCommand,  // 47
    ForgetCell,  // 48
    AttributeCommand,  // 49
    AttributeCommand,  // 50
    AttributeCommand,  // 51
    AttributeCommand,  // 52
    AttributeCommand,  // 53
    AttributeCommand,  // 54
    AttributeCommand,  // 55
    AttributeCommand,  // 56
    AttributeCommand,  // 57
    AttributeCommand,  // 58
    AttributeCommand,  // 59
    AttributeCommand,  // 60
    AttributeCommand,  // 61
    AttributeCommand,  // 62
    AttributeCommand,  // 63
    AttributeCommand,  // 64
    AttributeCommand,  // 65
    AttributeCommand,  // 66
    AttributeCommand,  // 67
    AttributeCommand,  // 68
    ForgetRange,  // 69
    FontCommand,  // 70
    FontCommand,  // 71
    FontCommand,  // 72
    FontCommand,  // 73
    FontCommand,  // 74
    FontCommand,  // 75
    FontCommand,  // 76
    FontCommand,  // 77
    FontCommand,  // 78
    FontCommand,  // 79
    FontCommand,  // 80
    FontCommand,  // 81
    FontCommand,  // 82
    FontCommand,  // 83
    FontCommand,  // 84
    FontCommand,  // 85
    FontCommand,  // 86
    FontCommand,  // 87
    FontCommand,  // 88
    FormatCommand,  // 89
    FormatCommand,  // 90
    FormatCommand,  // 91
    FormatCommand,  // 92
    FormatCommand,  // 93
    FormatCommand,  // 94
    FormatCommand,  // 95
    FormatCommand,  // 96
    FormatCommand,  // 97
    FormatCommand,  // 98
    FormatCommand,  // 99
    FormatCommand,  // 100
    FormatCommand,  // 101
    FormatCommand,  // 102
    FormatCommand,  // 103
    FormatCommand,  // 104
    FormatCommand,  // 105
    FormatCommand,  // 106
    FormatCommand,  // 107
    FormatCommand,  // 108
    FormatCommand,  // 109
    FormatCommand,  // 110
    FormatCommand,  // 111
    FormatCommand,  // 112
    FormatCommand,  // 113
    ForgetRange,  // 114
};

void DispatchCommand(int32_t routine, void* result, void** params) {
  const uint32_t index = static_cast<uint32_t>(routine) - 1u;
  if (index > static_cast<uint32_t>(kRoutineCount - 1)) return;
  SpreadsheetCommand[index](CommandArgs(routine, result, params));
}

}  // namespace tabrel
