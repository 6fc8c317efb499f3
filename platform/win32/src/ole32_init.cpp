// OleInitialize: counted, answered as the platform answers a repeated initialisation.
#include "win32/ole32.h"

namespace {
int gCalls = 0;
}  // namespace

extern "C" HRESULT WINAPI OleInitialize(LPVOID reserved) {
  if (reserved != nullptr) return E_INVALIDARG;
  return gCalls++ == 0 ? S_OK : S_FALSE;
}

namespace tkwin {

int OleInitializeCalls() { return gCalls; }

}  // namespace tkwin
