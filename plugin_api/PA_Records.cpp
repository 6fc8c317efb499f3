/*
 * Wraps the host's record, selection and relation calls. Most functions pick a selector, let a
 * helper fill a cleared HostCallBlock and send it through CallHost, then read the answer from that
 * same block. Which field holds the answer depends on the call: table, field, record or param1.
 * The relation bytes are module state: PA_UseAutomaticRelations stores them, and later calls made
 * with Relations::With send them along.
 */
#include "PA_Records.h"

#include <cstdint>

#include "HostCall.h"

using namespace tkpa;

namespace {

// Without leaves option1 and option2 as ClearBlock left them, so the stored relation settings
// don't reach that call.
enum class Relations { Without, With };

// One call naming a table; the five navigation calls also carry the automatic-relation bytes.
HostCallBlock TableCall(int32_t selector, int16_t table, Relations relations = Relations::Without,
                        ErrorRule rule = ErrorRule::HostError) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  if (relations == Relations::With) {
    block.option1 = sManyToOne;
    block.option2 = sOneToMany;
  }
  CallHost(selector, block, rule);
  // CallHost works on this block in place, so the copy returned holds the host's answers. A field
  // nothing has changed comes back as sent: PA_GetTrueTableNumber(3) would then answer 3.
  return block;
}

// The record field carries a number out and can bring one back; PA_GotoSelectedRecord puts a
// selection position in it instead.
HostCallBlock RecordCall(int32_t selector, int16_t table, int32_t record,
                         Relations relations = Relations::Without) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.record = record;
  if (relations == Relations::With) {
    block.option1 = sManyToOne;
    block.option2 = sOneToMany;
  }
  CallHost(selector, block, ErrorRule::HostError);
  return block;
}

HostCallBlock TableFieldCall(int32_t selector, int16_t table, int16_t field,
                             ErrorRule rule = ErrorRule::HostError) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.field = field;
  CallHost(selector, block, rule);
  return block;
}

// The same two block fields carry the numbers out and the answers back. Either pointer may be null
// when the caller wants only the other number.
void NumbersOut(int32_t selector, int16_t table, int16_t field, int16_t* tableOut,
                int16_t* fieldOut) {
  const HostCallBlock block = TableFieldCall(selector, table, field);
  if (tableOut != nullptr) *tableOut = block.table;
  if (fieldOut != nullptr) *fieldOut = block.field;
}

int32_t Low32(int64_t value) { return static_cast<int32_t>(value); }
// Only the lowest 8 bits decide: 0x0101 gives true, 0x0100 gives false, so whatever stands in the
// higher bytes is ignored.
bool LowByte(int64_t value) { return (value & 0xFF) != 0; }

}  // namespace

void PA_UseVirtualStructure() { sVirtualStructureMode = kVirtualStructureMode; }
void PA_UseRealStructure() { sVirtualStructureMode = 0; }
// The bytes are kept unchanged and read when a later call is built, so they stay in force for
// every table until they are set again.
void PA_UseAutomaticRelations(uint8_t manyToOne, uint8_t oneToMany) {
  sManyToOne = manyToOne;
  sOneToMany = oneToMany;
}

bool PA_VirtualStructureDefined() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_VirtualStructureDefined, block, ErrorRule::Cleared);
  return LowByte(block.param1);
}

int16_t PA_GetTrueTableNumber(int16_t table) {
  return TableCall(eHS_GetTrueTableNumber, table).table;
}
void PA_GetTrueFieldNumber(int16_t table, int16_t field, int16_t* trueTable, int16_t* trueField) {
  NumbersOut(eHS_GetTrueFieldNumber, table, field, trueTable, trueField);
}
int16_t PA_GetVirtualTableNumber(int16_t table) {
  return TableCall(eHS_GetVirtualTableNumber, table).table;
}
void PA_GetVirtualFieldNumber(int16_t table, int16_t field, int16_t* virtualTable,
                              int16_t* virtualField) {
  NumbersOut(eHS_GetVirtualFieldNumber, table, field, virtualTable, virtualField);
}

void PA_CreateRecord(int16_t table) { TableCall(eHS_CreateRecord, table, Relations::With); }
void PA_SaveRecord(int16_t table) { TableCall(eHS_SaveRecord, table); }
void PA_NextRecord(int16_t table) { TableCall(eHS_NextRecord, table, Relations::With); }
void PA_PreviousRecord(int16_t table) { TableCall(eHS_PreviousRecord, table, Relations::With); }
void PA_FirstRecord(int16_t table) { TableCall(eHS_FirstRecord, table, Relations::With); }
void PA_GotoSelectedRecord(int16_t table, int32_t position) {
  // The host counts positions from 0. The most negative position has no 0-based number one
  // below it: it stays as it is, still before the first record, rather than overflow.
  const int32_t fromZero = position > INT32_MIN ? position - 1 : position;
  // Position 1 goes out as 0 and position 0 as -1. Positions aren't checked against the
  // selection's size here.
  RecordCall(eHS_GotoSelectedRecord, table, fromZero, Relations::With);
}

int32_t PA_RecordsInSelection(int16_t table) {
  return Low32(TableCall(eHS_RecordsInSelection, table).param1);
}
void PA_DeleteSelection(int16_t table) { TableCall(eHS_DeleteSelection, table); }
bool PA_BeforeSelection(int16_t table) {
  return LowByte(TableCall(eHS_BeforeSelection, table).param1);
}
bool PA_EndSelection(int16_t table) { return LowByte(TableCall(eHS_EndSelection, table).param1); }
bool PA_Locked(int16_t table) { return LowByte(TableCall(eHS_Locked, table).param1); }

// PA_ReadWrite and PA_ReadOnly share one selector and differ only in param1, 0 against 1.
// TableCall has no argument for param1, so both fill the block themselves.
void PA_ReadWrite(int16_t table) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.param1 = 0;
  CallHost(eHS_ReadOnlyState, block, ErrorRule::HostError);
}
void PA_ReadOnly(int16_t table) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.param1 = 1;
  CallHost(eHS_ReadOnlyState, block, ErrorRule::HostError);
}

void PA_LoadRecord(int16_t table) { TableCall(eHS_LoadRecord, table); }
void PA_RelateOne(int16_t table) { TableCall(eHS_RelateOne, table); }
void PA_RelateMany(int16_t table) { TableCall(eHS_RelateMany, table); }

// The 0 only fills the record field; the answer is read from param1, whereas PA_RecordNumber reads
// its answer from record.
int32_t PA_SelectedRecordNumber(int16_t table) {
  return Low32(RecordCall(eHS_SelectedRecordNumber, table, 0).param1);
}
int32_t PA_RecordNumber(int16_t table) { return RecordCall(eHS_RecordNumber, table, 0).record; }
void PA_GotoRecord(int16_t table, int32_t record) { RecordCall(eHS_GotoRecord, table, record); }

// The first number travels in the block's table field and the second in its field slot.
void PA_RelateOneSelection(int16_t first, int16_t second) {
  TableFieldCall(eHS_RelateOneSelection, first, second, ErrorRule::Cleared);
}
void PA_RelateManySelection(int16_t first, int16_t second) {
  TableFieldCall(eHS_RelateManySelection, first, second);
}

void PA_CreateElementsFromXMLDefinition(PA_Unistring* definition) {
  HostCallBlock block;
  ClearBlock(block);
  // A null definition still makes the call, with the record left cleared. Only the record is
  // copied, so its text must stay valid during the call.
  if (definition != nullptr) block.unistring = *definition;
  CallHost(eHS_CreateElementsFromXML, block, ErrorRule::HostError);
}
