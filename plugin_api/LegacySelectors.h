// Host selectors of the older interface, sent as 16-bit values. Most are the current
// interface's numbers; a few exist only in the older variant.
#pragma once

#include <cstdint>

enum LegacySelector : int16_t {
  eLS_CountTables = -9,
  eLS_TableInfo = -11,             // table name and the two information words
  eLS_FieldProperties = -12,
  eLS_TableAndFieldNumbers = -50,
  eLS_Environment = -56,           // flags word in param1 (bit 27: compiled code)
  eLS_FieldRelation = -131,        // related table and field, and the choice list's name
  eLS_CreateTable = -167,
  eLS_GetTips = -256,
  eLS_SetTips = -257,
  eLS_DatabaseResFile = -347,
  eLS_ResFileRequest = -351,
  eLS_HandleTransfer = -424,       // conversions and transfers, sub-operation in param1
  eLS_GetTKFolder = -427,
  eLS_HandleMemory = -434,         // sub-operation in param1, as in the current interface
  eLS_OpenPrinterSession = -556,
  eLS_ClosePrinterSession = -557,
  eLS_GetPrintSettings = -581,
  eLS_SetPrintSettings = -582,
  eLS_SwapPrintSettings = -584,
  eLS_TextRequest = -606,
  eLS_PointerRequest = 713,        // positive, sent unchanged
};

// Sub-operations of eLS_HandleTransfer (param1).
enum LegacyTransferOp : int32_t {
  eLT_MacToAnsi = 2,
  eLT_AnsiToMac = 3,
  eLT_Raw = 4,         // strings without a change of set; handle to buffer
  eLT_RawToHandle = 5, // buffer to a new handle without a change of set
};

// String forms of eLS_HandleTransfer (param2); 0 for a handle transfer.
enum LegacyStringForms : int32_t {
  eLF_Handle = 0,
  eLF_PascalToPascal = 1,
  eLF_PascalToC = 2,
  eLF_CToPascal = 3,
  eLF_CToC = 4,
};
