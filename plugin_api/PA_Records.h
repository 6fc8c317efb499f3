// Records and selections: the current record and selection of a table, positions and counts,
// read-only state, relations, real and virtual numbering. Also the module's structure mode and
// automatic-relation settings, which other calls send along.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Module state only, no host call.
void PA_UseVirtualStructure();  // sVirtualStructureMode = 911
void PA_UseRealStructure();     // sVirtualStructureMode = 0
void PA_UseAutomaticRelations(uint8_t manyToOne, uint8_t oneToMany);

// Value of sVirtualStructureMode while the virtual structure is in use.
constexpr int16_t kVirtualStructureMode = 911;

// Cleared rule.
bool PA_VirtualStructureDefined();
void PA_RelateOneSelection(int16_t first, int16_t second);

// Host-error rule. The field-number out-parameters are written (when non-null) whatever the host
// answered.
int16_t PA_GetTrueTableNumber(int16_t table);
void PA_GetTrueFieldNumber(int16_t table, int16_t field, int16_t* trueTable, int16_t* trueField);
int16_t PA_GetVirtualTableNumber(int16_t table);
void PA_GetVirtualFieldNumber(int16_t table, int16_t field, int16_t* virtualTable,
                              int16_t* virtualField);

// These five send the automatic-relation bytes.
void PA_CreateRecord(int16_t table);
void PA_NextRecord(int16_t table);
void PA_PreviousRecord(int16_t table);
void PA_FirstRecord(int16_t table);
void PA_GotoSelectedRecord(int16_t table, int32_t position);  // position from 1

void PA_SaveRecord(int16_t table);
int32_t PA_RecordsInSelection(int16_t table);
void PA_DeleteSelection(int16_t table);
bool PA_BeforeSelection(int16_t table);
bool PA_EndSelection(int16_t table);
bool PA_Locked(int16_t table);
void PA_ReadWrite(int16_t table);
void PA_ReadOnly(int16_t table);
void PA_LoadRecord(int16_t table);
void PA_RelateOne(int16_t table);
void PA_RelateMany(int16_t table);
int32_t PA_SelectedRecordNumber(int16_t table);
int32_t PA_RecordNumber(int16_t table);
void PA_GotoRecord(int16_t table, int32_t record);
void PA_RelateManySelection(int16_t first, int16_t second);
// Sends the caller's 20-byte record (the text itself stays the caller's).
void PA_CreateElementsFromXMLDefinition(PA_Unistring* definition);
