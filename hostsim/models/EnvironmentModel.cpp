#include "EnvironmentModel.h"

#include "Host.h"
#include "HostSelectors.h"
#include "TextBuffers.h"

namespace hostsim {

namespace {

int64_t FlagsWord(const EnvironmentAnswers& a) {
  int64_t flags = 0;
  if (a.compiled) flags |= (int64_t{1} << 23) | (int64_t{1} << 27);
  if (a.webProcess) flags |= int64_t{1} << 24;
  if (a.server) flags |= int64_t{1} << 25;
  if (a.client) flags |= int64_t{1} << 26;
  if (a.messagesShown) flags |= int64_t{1} << 28;
  return flags;
}

}  // namespace

void EnvironmentModel::Attach(Host& host) {
  auto& h = host.handlers();
  h.Register(eHS_Environment, [this](CallContext& c) {
    HostCallBlock& b = c.block;
    if (b.param3 == FourCharCode("FAST")) {
      b.param1 = FlagsWord(answers_);
      b.param2 = answers_.version;
      b.handle = reinterpret_cast<void*>(static_cast<intptr_t>(answers_.databaseLocked ? 1 << 30 : 0));
    } else {
      WriteTextBuffer(b.text1, answers_.structureName);
      WriteTextBuffer(b.text2, answers_.dataName);
    }
  });
  auto path = [this](std::u16string EnvironmentAnswers::*member) {
    return [this, member](CallContext& c) {
      c.block.unistring = c.host.strings().Create(answers_.*member, c.caller());
    };
  };
  h.Register(eHS_GetApplicationFullPath, path(&EnvironmentAnswers::applicationPath));
  h.Register(eHS_GetStructureFullPath, path(&EnvironmentAnswers::structurePath));
  h.Register(eHS_GetPreferencesFilePath, path(&EnvironmentAnswers::preferencesPath));
  h.Register(eHS_GetTKFolder, [this](CallContext& c) {
    const auto found = answers_.folders.find(static_cast<int32_t>(c.block.param1));
    if (c.block.param3 != FourCharCode("GTKF") || found == answers_.folders.end()) {
      c.block.error = -43;  // no such folder
      return;
    }
    c.block.unistring = c.host.strings().Create(found->second, c.caller());
  });
}

}  // namespace hostsim
