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

  // Field values, variables and host pointers: the current interface's numbers.
  eLS_GetFieldValue = -17,
  eLS_SetFieldValue = -18,
  eLS_GetVariable = -19,
  eLS_SetVariable = -20,
  eLS_GetInterprocessVariable = -125,
  eLS_SetInterprocessVariable = -126,
  eLS_ClearVariable = -410,        // the record's address in the handle field
  eLS_GetPointerValue = -585,
  eLS_SetPointerValue = -586,

  // Plug-in areas and methods.
  eLS_GetUpdateHDC = -161,
  eLS_DragAndDrop = -180,
  eLS_GetMethodID = -117,          // the current interface asks -508

  // Requests that exist only in the older interface; the host alone knows what they do, so
  // they are named by their numbers.
  eLS_Request46 = -46,
  eLS_Request69 = -69,             // swaps a pointer the host keeps
  eLS_Request106 = -106,
  eLS_Users = -112,                // a handle of 32-byte user names
  eLS_PreferencesPath = -115,      // request code 'PATH' in param2
  eLS_Request116 = -116,
  eLS_Request137 = -137,           // a host string, or a 36-byte record at param1
  eLS_Request142 = -142,
  eLS_Groups = -145,               // a handle of 32-byte group names
  eLS_Request146 = -146,
  eLS_Request149 = -149,
  eLS_Request150 = -150,
  eLS_Request151 = -151,           // answers a string, a text or a picture
  eLS_Request152 = -152,
  eLS_Request159 = -159,
  eLS_Request170 = -170,
  eLS_Request171 = -171,
  eLS_DialSetArrayPicture = -246,
  eLS_NameList325 = -325,          // a handle of 32-byte host strings
  eLS_Request334 = -334,
  eLS_Arrays442 = -442,            // a string array (kind 21) and an integer array (kind 15)
  eLS_StringArray593 = -593,       // a string array (kind 21)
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
