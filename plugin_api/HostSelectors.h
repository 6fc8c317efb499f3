// Host call numbers (all negative). Each family of PA_ functions keeps its selectors in its own
// section below; add new ones to the section of the family that uses them.
#pragma once

#include <cstdint>

enum HostSelector : int32_t {
  // Initialisation and shut-down selectors that the host sends to a module's entry point.
  eHS_Init = -1,
  eHS_Deinit = -2,
  eHS_InitAlt = -200,

  // Memory handles and transfers between handles and plug-in buffers.
  eHS_HandleMemory = -434,    // sub-operation in param1 (HandleMemoryOp)
  eHS_HandleTransfer = -424,  // sub-operation in param1 (HandleTransferOp)

  // Unicode strings.
  eHS_CompareUnicode = -611,
  eHS_CreateUnistring = -612,
  eHS_SetUnistring = -613,
  eHS_DisposeUnistring = -614,

  // Pictures.
  eHS_CreatePicture = -617,
  eHS_CreateNativePictureForScreen = -618,
  eHS_CreateNativePictureForPrinting = -619,
  eHS_DisposePicture = -620,
  eHS_DuplicatePicture = -654,
  eHS_GetPictureData = -671,

  // Host variables.
  eHS_ClearVariable = -410,
  eHS_GetVariable = -19,
  eHS_SetVariable = -20,
  eHS_GetInterprocessVariable = -125,
  eHS_SetInterprocessVariable = -126,
  eHS_GetStringVariable = -615,  // any text kind as a new host string
  eHS_GetPointerValue = -585,
  eHS_SetPointerValue = -586,

  // Arrays inside host variables (element storage goes through eHS_HandleMemory).

  // Plug-in areas, drag and drop, pasteboards.

  // Formatting, evaluation and text conversion (text conversions also use eHS_HandleTransfer).
  eHS_Format = -47,           // value kind in param1 (ValueKindParam)
  eHS_Evaluate = -61,         // value kind in param1 (ValueKindParam)
  eHS_CompareMacStrings = -60,
  eHS_ConvertCharset = -675,
  eHS_GetExportFilter = -24,
  eHS_GetImportFilter = -25,
  eHS_GetPackedRecord = -26,
  eHS_SetPackedRecord = -27,

  // Host environment queries.
  eHS_Environment = -56,  // request code in param3 ("FAST")

  // Methods, tokens, commands and localised strings.
  eHS_CreateMethod = -32,
  eHS_ModifyMethod = -672,
  eHS_ExecuteMethod = -30,            // EXECUTE
  eHS_ExecuteFunction = -31,          // EXECUTE FUNCTION
  eHS_Tokenize = -82,
  eHS_Detokenize = -185,
  eHS_ByteSwapTokens = -162,
  eHS_ExecuteTokens = -83,
  eHS_ExecuteTokensAsFunction = -84,
  eHS_GetMethodID = -508,
  eHS_ExecuteMethodByID = -118,
  eHS_GetCommandID = -506,
  eHS_GetCommandName = -507,
  eHS_ExecuteCommandByID = -636,
  eHS_LocaliseString = -637,

  // Records and selections.

  // Tables, fields and field values.

  // Sort and query builders, named selections and sets.

  // Processes, server exchange, printing and users.

  // Resources and resource files.

  // Windows, editors, standard dialogs and picture conversion.

  // Host dialogs and dialog objects.
};

// Sub-operations of eHS_HandleMemory, in param1.
enum HandleMemoryOp : int32_t {
  eHM_New = 1,
  eHM_Dispose = 2,
  eHM_SetSize = 3,
  eHM_GetSize = 4,
  eHM_Lock = 5,
  eHM_Unlock = 6,
  eHM_GetState = 7,
  eHM_SetState = 8,
};

// Sub-operations of eHS_HandleTransfer, in param1 (2 and 3 are text conversions).
// Sub-operation 4 is both ToUserData and the text conversion without a change of character set:
// the host tells them apart by param2, 0 for ToUserData and a StringFormsCode for a conversion.
enum HandleTransferOp : int32_t {
  eHT_MacToAnsi = 2,
  eHT_AnsiToMac = 3,
  eHT_ToUserData = 4,
  eHT_ConvertSameSet = 4,
  eHT_FromUserData = 5,
};

// param2 of a text conversion: the source and destination string forms (length-prefixed or
// zero-terminated).
enum StringFormsCode : int32_t {
  eSF_PrefixedToPrefixed = 1,
  eSF_PrefixedToTerminated = 2,
  eSF_TerminatedToPrefixed = 3,
  eSF_TerminatedToTerminated = 4,
  eSF_Unknown = -1,
};

// param1 of eHS_Format and eHS_Evaluate: the kind of the value (PA_VariableKind numbers).
enum ValueKindParam : int32_t {
  eVP_Text = 0,
  eVP_Real = 1,
  eVP_Date = 4,
  eVP_Longint = 9,
  eVP_Time = 11,
};

// Markers of the method and localised-string calls.
constexpr int32_t kMethodCallMarker = 825306672;  // record field of -32 and -672
