// Feeds each line of the input to the simulated host language both as a statement and as an
// expression: every line must run, or fail with a LangError, within the runtime's own limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Host.h"
#include "LanguageModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hostsim::Host host;
  hostsim::LangRuntime& runtime = host.FindModel<hostsim::LanguageModel>()->runtime();
  std::u16string line;
  auto run = [&runtime](const std::u16string& text) {
    try {
      runtime.Execute(text);
    } catch (const hostsim::LangError&) {
    }
    try {
      runtime.Evaluate(text);
    } catch (const hostsim::LangError&) {
    }
  };
  // Bytes are read as Latin-1 units, with 0xFE followed by a byte giving U+25xx.
  for (size_t i = 0; i < size && i < 4096; ++i) {
    if (data[i] == '\n') {
      run(line);
      line.clear();
    } else if (data[i] == 0xFE && i + 1 < size) {
      line += static_cast<char16_t>(0x2500 + data[++i]);
    } else {
      line += static_cast<char16_t>(data[i]);
    }
  }
  run(line);
  return 0;
}
