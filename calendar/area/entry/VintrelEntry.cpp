// The module's one export, TeskPackex, and its load hook. The API version answered in the
// handshake follows the host: 5120 when the low 16 bits of its version word are at least 5120,
// else 1632; the word itself is kept in gHostVersion.
#include "TKPluginAPI.h"
#include "area/entry/PluginMain.h"
#include "area/module/VNModuleState.h"
#include "win32/kernel32_module.h"

TK_DEFINE_ENTRY_POINT_KEEPING_VERSION(tkpa::AnswerPolicy::ChooseFromHost, PluginMain, gHostVersion)

#ifdef _WIN32

// The run-time's start-up calls DllMain after the module's static objects are constructed, with
// the module's instance handle, which GetModuleFileNameW needs (it takes no other address).
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) gModuleInstance = instance;
  return TRUE;
}

#else

namespace {

// Any address inside the module names it to GetModuleFileNameW.
const char kModuleAnchor = 0;

int DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModuleInstance = instance;
    return 1;
  }
  return reason == DLL_PROCESS_DETACH ? 0 : 1;
}

// The loader runs these as the platform's run-time calls DllMain: after the module's static
// objects are constructed, and when the module is unloaded.
__attribute__((constructor)) void AttachModule() {
  DllMain(reinterpret_cast<HINSTANCE>(const_cast<char*>(&kModuleAnchor)), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void DetachModule() { DllMain(gModuleInstance, DLL_PROCESS_DETACH, nullptr); }

}  // namespace

#endif
