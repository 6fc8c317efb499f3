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

  // Arrays inside host variables.

  // Plug-in areas, drag and drop, pasteboards.

  // Formatting, evaluation and text conversion.

  // Host environment queries.
  eHS_Environment = -56,  // request code in param3 ("FAST")

  // Methods, tokens, commands and localised strings.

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
enum HandleTransferOp : int32_t {
  eHT_ToUserData = 4,
  eHT_FromUserData = 5,
};
