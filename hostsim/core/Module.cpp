#include "Module.h"

#include <cstring>
#include <string>
#include <vector>

#include "Host.h"
#include "portable/Modules.h"
#include "RoutineCall.h"
#include "Trampolines.h"

namespace hostsim {

Module::Module(Host& host, int id, std::string name, std::string path, void* library,
               EntryFunction entry, Interface interface, void* callback, int slot)
    : host_(host),
      id_(id),
      name_(std::move(name)),
      path_(std::move(path)),
      library_(library),
      entry_(entry),
      interface_(interface),
      callback_(callback),
      slot_(slot) {}

Module::~Module() {
  ReleaseTrampoline(slot_);
  tkport::UnloadModule(library_);
}

namespace {

struct LayoutInfo {
  size_t size, answerAt, callbackAt, callbackWidth;
};

LayoutInfo Describe(InitLayout layout) {
  switch (layout) {
    case InitLayout::Current32:
      return {sizeof(PackInitBlock32), offsetof(PackInitBlock32, answeredVersion),
              offsetof(PackInitBlock32, callback), 4};
    case InitLayout::Legacy:
      return {sizeof(PackInitBlockLegacy), offsetof(PackInitBlockLegacy, answeredVersion),
              offsetof(PackInitBlockLegacy, callback), 8};
    case InitLayout::Current64:
      break;
  }
  return {sizeof(PackInitBlock), offsetof(PackInitBlock, answeredVersion),
          offsetof(PackInitBlock, callback), 8};
}

}  // namespace

int32_t Module::Initialise(int32_t selector, int32_t hostVersion, InitLayout layout) {
  const LayoutInfo info = Describe(layout);
  // The block sits between guard bytes, and the host's fields that modules do not read carry a
  // marker: after the call every byte but the answer must be as sent, so a stray write shows (and
  // a module that reads a wider layout than it was given reads guard bytes, not past the block).
  constexpr size_t kGuard = 16;
  std::vector<unsigned char> guarded(kGuard + info.size + kGuard, 0x5A);
  unsigned char* block = guarded.data() + kGuard;
  std::memcpy(block, &hostVersion, sizeof hostVersion);
  const int32_t unanswered = 0;
  std::memcpy(block + info.answerAt, &unanswered, sizeof unanswered);
  const uint64_t callback = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(callback_));
  std::memcpy(block + info.callbackAt, &callback, info.callbackWidth);
  std::vector<unsigned char> expected = guarded;
  Send(selector, block, nullptr, nullptr);
  std::memcpy(&answeredVersion_, block + info.answerAt, sizeof answeredVersion_);
  std::memcpy(expected.data() + kGuard + info.answerAt, &answeredVersion_,
              sizeof answeredVersion_);
  if (guarded != expected)
    host_.AddProblem(id_, "handshake " + std::to_string(selector) +
                              ": bytes outside the answered version were written");
  initialised_ = true;
  return answeredVersion_;
}

void Module::Deinitialise() {
  if (!initialised_) return;
  Send(-2, nullptr, nullptr, nullptr);
  initialised_ = false;
}

void Module::Send(int32_t selector, void* params, void* data, void* result) {
  const int caller = host_.currentModule();
  host_.SetCurrentModule(id_);
  host_.EnterModule();
  entry_(selector, params, data, result);
  host_.LeaveModule();
  host_.SetCurrentModule(caller);
}

void Module::Call(int32_t routine, RoutineCall& call) {
  // The data pointer is the host's own; no module reads it.
  static int hostData = 0;
  Send(routine, call.parameters(), &hostData, call.resultSlot());
  call.AfterCall();
}

void* Module::Symbol(const char* name) const { return tkport::ModuleSymbol(library_, name); }

}  // namespace hostsim
