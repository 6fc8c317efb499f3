// The plug-in API layer: the entry protocol and the PA_ functions through which a module reaches
// the TK host. Each plug-in links its own copy (static, hidden visibility).
//
// Ownership: a PA_Unistring, HostHandle or HostPicture that a PA_ function hands out belongs to
// the caller, who frees it through the API (PA_DisposeUnistring, PA_DisposeHandle,
// PA_DisposePicture) or hands it over to the host.
//
// Errors: host failures are never exceptions. Each function follows one of four rules for
// sErrorCode (host error, cleared, untouched, layer check); PA_GetLastError reads it.
#pragma once

#include "EntryPoint.h"
#include "HostSelectors.h"
#include "LayerErrors.h"
#include "ModuleGlobals.h"
#include "PA_Areas.h"
#include "PA_Arrays.h"
#include "PA_Dialogs.h"
#include "PA_DragAndDrop.h"
#include "PA_Environment.h"
#include "PA_Formatting.h"
#include "PA_Memory.h"
#include "PA_Methods.h"
#include "PA_Parameters.h"
#include "PA_Pasteboards.h"
#include "PA_Pictures.h"
#include "PA_Text.h"
#include "PA_Unistrings.h"
#include "PA_Variables.h"
#include "PA_Windows.h"
#include "PluginRecords.h"
