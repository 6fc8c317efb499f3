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
  eHS_DragAndDrop = -180,
  eHS_GetDragAndDropPasteboard = -631,
  eHS_IsPasteboardDataAvailable = -621,
  eHS_GetPasteboardData = -622,
  eHS_GetPasteboardDataSize = -623,
  eHS_SetPasteboardData = -624,
  eHS_GetDragAndDropVariable = -635,
  eHS_GetKey = -616,
  eHS_RedrawArea = -714,
  eHS_GetAreaPortBounds = -715,
  eHS_GetUpdateHDC = -161,  // also PA_GetHWND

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
  eHS_SetMessagesStatus = -57,
  eHS_SetThermometerRect = -121,
  eHS_GetApplicationFullPath = -335,
  eHS_GetStructureFullPath = -411,
  eHS_GetPreferencesFilePath = -115,
  eHS_GetTKFolder = -427,  // request code in param3 ("GTKF")
  eHS_FindPackage = -64,
  eHS_PackageInfo = -169,
  eHS_QuitTK = -136,
  eHS_GetPlatformInterface = -164,
  eHS_GetToolBarInfo = -178,
  eHS_ShowHideToolBar = -179,
  eHS_GetTipsEnabled = -256,
  eHS_SetTipsEnabled = -257,
  eHS_CheckFreeStack = -255,
  eHS_GetCenturyInfo = -531,
  eHS_GetTKHInstance = -432,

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
  eHS_SetPluginWindowTitle = -66,
  eHS_OpenPluginWindow = -67,
  eHS_ClosePluginWindow = -68,
  eHS_NewWindowPrepare = -357,
  eHS_NewWindow = -379,
  eHS_CloseWindow = -380,
  eHS_SetWindowFocusable = -418,
  eHS_IsWindowFocusable = -419,
  eHS_WindowFocused = -420,
  eHS_SetWindowFocused = -421,
  eHS_SetPluginAreaClipMode = -597,
  eHS_UpdateVariables = -65,
  eHS_GetCurrentPage = -80,
  eHS_GetCurrentTEHandle = -81,
  eHS_CreateTip = -305,
  eHS_GotoArea = -306,
  eHS_UpdateEditMenu = -307,
  eHS_StartWebServer = -172,
  eHS_StopWebServer = -173,
  eHS_GetWebServerInfo = -174,
  eHS_SetWebTCPport = -175,
  eHS_GetWebContext = -176,
  eHS_WebTimeOut = -177,
  eHS_OpenURL = -264,
  eHS_InstallWordelSpeller = -183,
  eHS_GetWordelSpellerProcPtr = -184,
  eHS_AboutDialog = -220,
  eHS_FormulaEditor = -248,
  eHS_Alert = -249,
  eHS_Confirm = -250,
  eHS_PictureEditor = -402,
  eHS_Request = -407,
  eHS_MethodEditor = -423,
  eHS_ConvertPicture = -254,  // request code in param2

  // Host dialogs and dialog objects.
  eHS_NewDialog = -200,
  eHS_OpenDialog = -201,
  eHS_CloseDialog = -202,
  eHS_ModalDialog = -203,
  eHS_DialSetEnable = -204,
  eHS_DialGetVariable = -205,
  eHS_DialSetVariable = -206,
  eHS_DialGetLong = -207,
  eHS_DialSetLong = -208,
  eHS_DialGetReal = -209,
  eHS_DialSetReal = -210,
  eHS_DialGetString = -211,
  eHS_DialSetString = -212,
  eHS_DialSetPicture = -213,
  eHS_DialSaveVariables = -215,
  eHS_DialRestoreVariables = -216,
  eHS_DialGetArrayReal = -217,
  eHS_DialGetArrayString = -218,
  eHS_DialGetArrayLong = -219,
  eHS_DialSetAreaHandler = -221,
  eHS_DialGetVariableRect = -222,
  eHS_DialSetArrayTextFromResource = -223,
  eHS_DialSetArrayTextFromTableList = -224,
  eHS_DialSetArrayTextFromFieldList = -225,
  eHS_DialBeginUpdateVariables = -226,
  eHS_DialEndUpdateVariables = -227,
  eHS_DialNewArrayString = -228,
  eHS_DialSetArrayString = -229,
  eHS_DialSetDate = -230,
  eHS_DialGetDate = -231,
  eHS_DialShowHideVariable = -232,
  eHS_DialGotoPage = -233,
  eHS_DialGetCurrentPage = -234,
  eHS_DialNewTableFieldHList = -235,
  eHS_DialDisposeHList = -236,
  eHS_DialGetDragInfo = -237,
  eHS_DialGetTableFieldHListCurrent = -238,
  eHS_DialNewArrayLong = -239,
  eHS_DialSetArrayLong = -240,
  eHS_DialSetArrayTextFromTTR = -241,
  eHS_DialGetArraySize = -242,
  eHS_DialDeleteArrayElements = -243,
  eHS_DialRedrawExternalArea = -244,
  eHS_DialNewArrayPicture = -245,
  eHS_DialSetArrayPicture = -246,
  eHS_DialSetArrayPictureFromResources = -247,
  eHS_DialSetEnterable = -251,
  eHS_DialSetMin = -252,
  eHS_DialSetMax = -253,
  eHS_DialSetUserData = -258,
  eHS_DialGetUserData = -259,
  eHS_DialSet3StatesCheckBox = -260,
  eHS_DialFromWindow = -261,
  eHS_DialWindowFromDial = -262,
  eHS_DialSetTableFieldHListCurrent = -263,
  eHS_DialSetText = -308,
  eHS_DialGetText = -309,
  eHS_DialNewArrayReal = -327,
  eHS_DialSetArrayReal = -328,
  eHS_DialSetEntryFilter = -329,
  eHS_DialSetDisplayFormat = -330,
  eHS_DialNewArrayText = -331,
  eHS_DialSetArrayText = -332,
  eHS_DialGetArrayText = -333,
  eHS_DialDisposeEmptyDialog = -336,
  eHS_DialShowHideObject = -337,
  eHS_DialSetTime = -338,
  eHS_DialGetTime = -339,
  eHS_DialSetObjectTitle = -340,
  eHS_DialUpdateObjectTitle = -341,
  eHS_DialSetVariableRect = -393,
  eHS_DialAllowXResize = -394,
  eHS_DialAllowYResize = -395,
  eHS_DialGetWindowMinMaxInfo = -396,
  eHS_DialSetWindowSize = -397,
  eHS_DialFindArrayLong = -398,
  eHS_DialFindArrayReal = -399,
  eHS_DialGetLastObject = -405,
  eHS_DialGotoVariable = -416,
  eHS_DialCancelValidate = -425,
  eHS_DialHighlightText = -428,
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
