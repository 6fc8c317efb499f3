#include "LegacyEnvironment.h"

#include "LegacyHostCall.h"
#include "LegacyStrings.h"

namespace {
constexpr int64_t kCompiledBit = int64_t{1} << 27;
}

bool PA_IsCompiled() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(eLS_Environment, block, xcapi::ErrorRule::Cleared);
  return (block.param1 & kCompiledBit) != 0;
}

void PA_GetTKfolder(int32_t kind, char* buffer, uint8_t option) {
  if (buffer == nullptr) return;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = kind;
  block.param2 = static_cast<int8_t>(option);
  block.param3 = FourCharCode("GTKF");
  xcapi::CallHost(eLS_GetTKFolder, block, xcapi::ErrorRule::Cleared);
  ToUserString(block.string8, buffer);
  sErrorCode = 0;
}

uint8_t PA_GetTipsEnabled() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(eLS_GetTips, block, xcapi::ErrorRule::Cleared);
  return static_cast<uint8_t>(block.param1);
}

void PA_SetTipsEnabled(uint8_t enabled) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = static_cast<int8_t>(enabled);
  xcapi::CallHost(eLS_SetTips, block, xcapi::ErrorRule::Cleared);
}

bool PA_OpenPrinterSession() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(eLS_OpenPrinterSession, block, xcapi::ErrorRule::Cleared);
  return block.param2 != 0;
}

void PA_ClosePrinterSession() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(eLS_ClosePrinterSession, block, xcapi::ErrorRule::Cleared);
}

int16_t PA_GetDatabaseResFile() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.table = -1;  // no answer reads as no resource file
  xcapi::CallHost(eLS_DatabaseResFile, block, xcapi::ErrorRule::Cleared);
  return block.table;
}
