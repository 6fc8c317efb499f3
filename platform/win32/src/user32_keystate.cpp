// The asynchronous key state of the simulated keyboard and mouse buttons.
#include <bitset>

#include "win32/key_state.h"

namespace {

std::bitset<256> gDown;

bool ValidKey(int key) { return key > 0 && key < 255; }

}  // namespace

extern "C" SHORT WINAPI GetAsyncKeyState(int key) {
  if (!ValidKey(key) || !gDown.test(static_cast<size_t>(key))) return 0;
  return static_cast<SHORT>(0x8000);
}

namespace tkwin {

void SetKeyDown(int key, bool down) {
  if (ValidKey(key)) gDown.set(static_cast<size_t>(key), down);
}

void ReleaseAllKeys() { gDown.reset(); }

}  // namespace tkwin
