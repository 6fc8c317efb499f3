#include "HostCall.h"

#include "PA_Text.h"

namespace tkpa {

bool CallHost(int32_t selector, HostCallBlock& block, ErrorRule rule) {
  if (gCallTK == nullptr) {
    sErrorCode = eLE_NotInitialised;
    return false;
  }
  if (rule == ErrorRule::HostError) block.error = 0;
  gCallTK(selector, &block);
  switch (rule) {
    case ErrorRule::HostError:
      sErrorCode = block.error;
      break;
    case ErrorRule::Cleared:
      sErrorCode = 0;
      break;
    case ErrorRule::Untouched:
      break;
  }
  return true;
}

void PutText(char16_t (&buffer)[256], const char16_t* text) {
  PA_CopyUnichars(text, buffer, static_cast<int32_t>(sizeof buffer));
}

}  // namespace tkpa
