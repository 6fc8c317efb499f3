// The command handlers, one per routine (69 and 114 share one), grouped by family.
#pragma once

#include "CommandArgs.h"

namespace tabrel {

using Handler = void (*)(const CommandArgs& args);

// Workbooks and sheets
void NewWorkbook(const CommandArgs&);     // 5
void DeleteWorkbook(const CommandArgs&);  // 4
void SaveWorkbook(const CommandArgs&);    // 3
void NewSheet(const CommandArgs&);        // 6
void ForgetSheet(const CommandArgs&);     // 23
void SetRowHeight(const CommandArgs&);    // 14
void SetColumnWidth(const CommandArgs&);  // 15
void MergeCells(const CommandArgs&);      // 16

// Cells
void NewNumberCell(const CommandArgs&);     // 12
void NewLabelCell(const CommandArgs&);      // 13
void FindOrMakeCell(const CommandArgs&);    // 18
void NewBooleanCell(const CommandArgs&);    // 19
void NewNoteCell(const CommandArgs&);       // 20
void NewHyperlinkCell(const CommandArgs&);  // 21
void NewFormulaCell(const CommandArgs&);    // 22
void SetCellFormat(const CommandArgs&);     // 25
void GetCellRow(const CommandArgs&);        // 26
void GetCellColumn(const CommandArgs&);     // 27
void GetCellFormatId(const CommandArgs&);   // 29
void ForgetCell(const CommandArgs&);        // 48

// Ranges, and the attributes of cells (24, 28, 30 to 47) and ranges (49 to 68)
void NewRange(const CommandArgs&);          // 17
void ForgetRange(const CommandArgs&);       // 69, 114
void AttributeCommand(const CommandArgs&);  // by the routine number

// Fonts
void NewFont(const CommandArgs&);  // 2
void FontCommand(const CommandArgs&);  // 70 to 88, by the routine number

// Cell formats
void NewFormat(const CommandArgs&);  // 1
void FormatCommand(const CommandArgs&);  // 89 to 113, by the routine number

// Formula nodes
void NewFunctionNode0(const CommandArgs&);  // 7
void NewAreaNode(const CommandArgs&);       // 8
void NewCellRefNode(const CommandArgs&);    // 9
void NewFunctionNode1(const CommandArgs&);  // 10
void NewFunctionNode2(const CommandArgs&);  // 11

}  // namespace tabrel
