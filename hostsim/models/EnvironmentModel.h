// The host's answers about itself (-56 with and without "FAST", the path queries -335, -411,
// -115 and the folder query -427), from settings a test can change at any time.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Model.h"

namespace hostsim {

struct EnvironmentAnswers {
  int32_t version = 5120;    // param2 of the "FAST" answer
  bool compiled = false;     // bits 23 and 27
  bool webProcess = false;   // bit 24
  bool server = false;       // bit 25
  bool client = false;       // bit 26
  bool messagesShown = true; // bit 28
  bool databaseLocked = false;
  std::u16string structureName = u"Base.tkdb";
  std::u16string dataName = u"Base.tkdd";
  std::u16string applicationPath = u"/Applications/TK.app/";
  std::u16string structurePath = u"/Databases/Base.tkdb";
  std::u16string preferencesPath = u"/Preferences/TK.prefs";
  std::map<int32_t, std::u16string> folders = {{1, u"/Databases/TK Folder/"}};
};

class EnvironmentModel : public Model {
 public:
  void Attach(Host& host) override;
  EnvironmentAnswers& answers() { return answers_; }

 private:
  EnvironmentAnswers answers_;
};

}  // namespace hostsim
