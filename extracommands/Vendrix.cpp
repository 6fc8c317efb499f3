// The front of the Vendrix module: the two exported functions and the routine dispatcher.
#include <cstdint>

#include "EntryPoint.h"
#include "ExtraCommands.h"
#include "ModuleState.h"

namespace {

void* gModuleInstance = nullptr;

using Handler = void (*)(PluginBlock* block);

// Adapts DeinitPlugin, which takes no arguments, to the Handler signature; the block is ignored.
void Deinit(PluginBlock*) { DeinitPlugin(); }
void Init(PluginBlock*) { InitPlugin(); }

// Indexed by selector + 2 over -2 to 51; null entries answer nothing.
constexpr int kFirstSelector = -2;
// Both the array size and the range check in PluginMain derive from this bound, so a routine
// numbered above 51 needs it raised first.
constexpr int kLastSelector = 51;
struct DispatchTable {
  Handler handlers[kLastSelector - kFirstSelector + 1] = {};
  constexpr DispatchTable() {
    Set(-2, Deinit);
    Set(-1, Init);
    Set(17, XC_FullScreenOn);
    Set(18, XC_FullScreenOff);
    Set(19, XC_OpenFile);
    Set(20, XC_WriteText);
    Set(21, XC_CloseFile);
    Set(22, XC_PictureToBMP);
    Set(24, XC_GetTableInfo);
    Set(25, XC_GetFieldInfo);
    Set(26, XC_ReadText);
    Set(30, XC_GetTips);
    Set(31, XC_SetTips);
    Set(41, XC_ShellExecute);
    Set(42, XC_PrintSettingsToBlob);
    Set(43, XC_BlobToPrintSettings);
    Set(44, XC_CreateTable);
    Set(47, XC_ResFileRequest);
    Set(48, XC_TextRequest);
    Set(51, XC_PointerRequest);
  }
  // Selector -2 lands in slot 0 and 22 in slot 24. Because kDispatch is constexpr, a selector
  // outside the bounds stops compilation instead of writing past the array.
  constexpr void Set(int selector, Handler handler) { handlers[selector - kFirstSelector] = handler; }
};
constexpr DispatchTable kDispatch;

}  // namespace

void PluginMain(int32_t selector, PluginBlock* block) {
  // Must precede the lookup: selector 52 would read slot 54, one past the end.
  if (selector < kFirstSelector || selector > kLastSelector) return;
  // An unassigned selector such as 23 finds null and returns with the block untouched.
  if (Handler handler = kDispatch.handlers[selector - kFirstSelector]) handler(block);
}

// The module exports exactly TeskPack and DllMain.
TK_DEFINE_LEGACY_ENTRY_POINT(tkpa::AnswerPolicy::Always1632, PluginMain)

extern "C" __attribute__((visibility("default"))) int32_t DllMain(void* module, uint32_t /*reason*/,
                                                                  void* /*reserved*/) {
  // Stored on every call, whatever the reason.
  gModuleInstance = module;
  return 1;
}
