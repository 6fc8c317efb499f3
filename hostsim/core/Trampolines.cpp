#include "Trampolines.h"

#include <array>
#include <cstring>
#include <utility>

#include "Host.h"

namespace hostsim {

namespace {

struct Slot {
  Host* host = nullptr;
  Module* module = nullptr;
};
std::array<Slot, kTrampolineSlots> gSlots;

template <int N>
void CurrentTrampoline(int32_t selector, HostCallBlock* block) {
  const Slot& slot = gSlots[N];
  if (slot.host == nullptr || block == nullptr) return;
  slot.host->Dispatch(*slot.module, Interface::Current, selector, *block);
}

// The older block is answered inside a current block holding it as its tail.
template <int N>
void LegacyTrampoline(int16_t selector, LegacyCallBlock* block) {
  const Slot& slot = gSlots[N];
  if (slot.host == nullptr || block == nullptr) return;
  HostCallBlock whole;
  std::memset(&whole, 0, sizeof whole);
  std::memcpy(reinterpret_cast<char*>(&whole) + kLegacyBlockOffset, block, sizeof *block);
  slot.host->Dispatch(*slot.module, Interface::Legacy, selector, whole);
  std::memcpy(block, reinterpret_cast<const char*>(&whole) + kLegacyBlockOffset, sizeof *block);
}

template <int... N>
constexpr std::array<HostCallback, sizeof...(N)> CurrentTable(std::integer_sequence<int, N...>) {
  return {&CurrentTrampoline<N>...};
}
template <int... N>
constexpr std::array<LegacyHostCallback, sizeof...(N)> LegacyTable(
    std::integer_sequence<int, N...>) {
  return {&LegacyTrampoline<N>...};
}

const auto kCurrent = CurrentTable(std::make_integer_sequence<int, kTrampolineSlots>());
const auto kLegacy = LegacyTable(std::make_integer_sequence<int, kTrampolineSlots>());

}  // namespace

int AcquireTrampoline(Host& host, Module& module) {
  for (int i = 0; i < kTrampolineSlots; ++i) {
    if (gSlots[i].host == nullptr) {
      gSlots[i] = {&host, &module};
      return i;
    }
  }
  return -1;
}

void ReleaseTrampoline(int slot) {
  if (slot >= 0 && slot < kTrampolineSlots) gSlots[slot] = {};
}

void* TrampolineFor(int slot, Interface interface) {
  if (slot < 0 || slot >= kTrampolineSlots) return nullptr;
  return interface == Interface::Legacy ? reinterpret_cast<void*>(kLegacy[slot])
                                        : reinterpret_cast<void*>(kCurrent[slot]);
}

}  // namespace hostsim
