#include "area/entry/PluginMain.h"

#include <tinyxml.h>

#include <cstdio>

#include "Framework/UString.h"
#include "TKPluginAPI.h"
#include "area/module/VNHostServices.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNResources.h"
#include "area/object/VNArea.h"
#include "area/settings/VNVersion.h"
#include "gdiplus/gdiplus_flat.h"
#include "win32/ole32.h"

namespace {

constexpr int32_t kAreaRoutine = 1;
constexpr int32_t kVersionRoutine = 59;

// OLE is started once per load and never stopped; GDI+ runs from one initialisation to the next
// shut-down. A host may send both -1 and -200, and both -2 and -220.
bool gOleStarted = false;
bool gGdiplusRunning = false;

// Calls of PluginMain under way: more than one when host code run from a call of the plug-in
// (a callback method, a command's answer) calls it again.
int gEntryDepth = 0;
// A shut-down sent during such a host call: the frames below still work on areas, popups and
// the calendars, so it is done when the outermost call returns. An initialisation before then
// takes it back.
bool gShutDownPending = false;
// A shut-down under way. Its own host calls (an area or a popup releasing what it holds) may run
// host code that calls the plug-in: the module state is half freed then, so routines and area
// events do nothing (a routine would build the state again, which the rest of the shut-down
// frees while marking it built), and an initialisation is done once the shut-down has ended.
bool gShuttingDown = false;
bool gInitialiseAfterShutDown = false;

struct ShutDownScope {
  ShutDownScope() { gShuttingDown = true; }
  ShutDownScope(const ShutDownScope&) = delete;
  ShutDownScope& operator=(const ShutDownScope&) = delete;
  ~ShutDownScope() { gShuttingDown = false; }
};

// DeinitPlugin, then InitPlugin when host code initialised the module during it.
void ShutDown() {
  {
    const ShutDownScope scope;
    gInitialiseAfterShutDown = false;
    DeinitPlugin();
  }
  if (gInitialiseAfterShutDown) {
    gInitialiseAfterShutDown = false;
    InitPlugin();
  }
}

void SetTextParameter(PluginBlock* block, int index, const char* utf8) {
  PA_Unistring* parameter = PA_GetStringParameter(block, index);
  if (parameter == nullptr) return;
  XF::UString text;
  text.SetCString(utf8);
  PA_SetUnistring(parameter, text.Data() != nullptr ? text.Data() : u"");
}

}  // namespace

bool GdiplusRunning() { return gGdiplusRunning; }

void InitPlugin() {
  gDatabaseResFile = PA_GetDatabaseResFile();
  sErrorCode = 0;
  XF::gHostEncoding = -1;
  // Element text is read as written. (The library writes bytes above 126 unchanged: only control
  // characters below 32 become character references.)
  TiXmlBase::SetCondenseWhiteSpace(false);
  InstallHostServices();
  if (!gOleStarted) {
    OleInitialize(nullptr);
    gOleStarted = true;
  }
  if (!gGdiplusRunning) {
    GdiplusStartupInput input{};  // a constructor on Windows, an aggregate over the stand-in
    input.GdiplusVersion = 1;
    gGdiplusRunning = GdiplusStartup(&gGdiplusToken, &input, nullptr) == Ok;
  }
}

void DeinitPlugin() {
  DisposeModuleGlobals();
  DisposeResourcePictures();
  gModulePath.Clear();
  DisposeStringListItem();
  if (gGdiplusRunning) {
    GdiplusShutdown(gGdiplusToken);
    gGdiplusRunning = false;
    gGdiplusToken = 0;
  }
}

void VN_Area(PluginBlock* block) {
  try {
    VNArea::DispatchAreaEvent(block);
  } catch (...) {
    std::fputs("\nUncaught exception in VN_Area!\n", stdout);
    std::fflush(stdout);
  }
}

void AnswerVersion(PluginBlock* block) {
  SetTextParameter(block, 1, kVintrelVersion);
  SetTextParameter(block, 2, kVintrelNotice);
}

void PluginMain(int32_t selector, PluginBlock* block) {
  const bool initialise = selector == -1 || selector == -200;
  if (gShuttingDown) {
    if (initialise) gInitialiseAfterShutDown = true;
    return;
  }
  const bool shutDown = selector == -2 || selector == -220;
  if (shutDown && gEntryDepth > 0) {
    gShutDownPending = true;
    return;
  }
  if (initialise) gShutDownPending = false;
  ++gEntryDepth;
  try {
    if (selector > 0) InitModuleGlobals();
    switch (selector) {
      case -1:
      case -200: InitPlugin(); break;
      case -2:
      case -220: ShutDown(); break;
      case kAreaRoutine: VN_Area(block); break;
      case kVersionRoutine: AnswerVersion(block); break;
      default:
        if (selector > 0) DispatchCommand(selector, block);
        break;
    }
  } catch (...) {
    std::fputs("\nUncaught exception in PluginMain!\n", stdout);
    std::fflush(stdout);
  }
  --gEntryDepth;
  if (gEntryDepth == 0 && gShutDownPending) {
    gShutDownPending = false;
    PluginMain(-2, nullptr);
  }
}
