// The extra-commands plug-in's outside blobs through the loaded Vendrix module on the simulated
// host (older interface): print-settings BLOBs (routine 43, and 42 over a BLOB that already
// holds something) and host pictures saved as BMP files (routine 22). One input: a first byte
// that picks the routine, then the BLOB or picture handle's bytes. Pictures are saved into a
// folder of the target's own, and a BMP file that routine 22 reports as written must be whole:
// the file header's size is the file's, and the pixel rows follow the 256-colour palette. Nothing
// may crash, and the host must get back every handle it lent.
// The module is loaded and unloaded for every input and stays mapped between them (KeptModule.h).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "../KeptModule.h"
#include "Host.h"
#include "LegacyInterfaceModel.h"
#include "LegacyRoutineCall.h"

namespace {

// The target's own folder, removed at exit. Held through a pointer that is never freed, so that
// it outlives every static destructor and the exit handler that removes the folder.
const std::string& Folder() {
  static const std::string* const folder = [] {
    const std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("vendrix_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    auto* kept = new std::string(made.string());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return kept;
  }();
  return *folder;
}

uint32_t Little32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

void CheckBMP(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (raw.size() < 54 + 1024) fuzzsupport::Fail("a BMP reported as written is shorter than its headers");
  if (raw[0] != 'B' || raw[1] != 'M') fuzzsupport::Fail("a BMP reported as written has no signature");
  if (Little32(raw, 2) != raw.size()) fuzzsupport::Fail("a BMP's header size is not the file's size");
  const int32_t width = static_cast<int32_t>(Little32(raw, 18));
  const int32_t height = static_cast<int32_t>(Little32(raw, 22));
  if (width <= 0 || height <= 0) fuzzsupport::Fail("a BMP reported as written has no area");
  const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~3ull;
  if (54 + 1024 + stride * static_cast<uint64_t>(height) != raw.size())
    fuzzsupport::Fail("a BMP's pixel rows are not its width and height");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::KeepModuleMapped(VENDRIX_MODULE);
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::vector<unsigned char> bytes(data + 1, data + size);
  {
    hostsim::Host host;
    host.journal().SetCapacity(4);
    host.AddModel<hostsim::LegacyInterfaceModel>();
    hostsim::Module& vendrix = host.Load(VENDRIX_MODULE);
    switch (choice % 3) {
      case 0: {
        const std::string path = Folder() + "/picture.bmp";
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        hostsim::LegacyRoutineCall call(host);
        call.AddHandle(bytes);
        call.AddString(path);
        call.Run(vendrix, 22);
        if (call.ResultLong() == 0) CheckBMP(path);
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
          if (entry.path().filename() != "picture.bmp")
            fuzzsupport::Fail("routine 22 left " + entry.path().string() + " behind");
        }
        break;
      }
      case 1: {
        hostsim::LegacyRoutineCall call(host);
        call.AddHandle(bytes);
        call.AddLong(choice / 3);
        call.Run(vendrix, 43);
        break;
      }
      default: {
        hostsim::LegacyRoutineCall call(host);
        call.AddHandle(bytes);
        call.Run(vendrix, 42);
        break;
      }
    }
    host.UnloadAll();
    const hostsim::TeardownReport report = host.Report();
    if (!report.Clean()) fuzzsupport::Fail(report.Text());
  }
  return 0;
}
