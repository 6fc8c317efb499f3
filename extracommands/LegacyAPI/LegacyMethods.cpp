#include "LegacyMethods.h"

#include "LegacyHostCall.h"
#include "LegacyStrings.h"

int32_t PA_GetMethodID(const char* name) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  if (name != nullptr) FromUserString(name, block.string8);
  xcapi::CallHost(eLS_GetMethodID, block, xcapi::ErrorRule::HostError);
  return static_cast<int32_t>(block.param1 & 0xFFFFFFFF);
}
