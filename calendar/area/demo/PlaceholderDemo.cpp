// Demonstration: the calendar plug-in loaded by the host simulator draws a calendar area in the
// form editor (area event 26), its design-mode placeholder, into the area's window; the window's
// pixels go to calendar-placeholder.png. Usage: PlaceholderDemo <out folder>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "Host.h"
#include "WindowPng.h"
#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"

namespace {

const std::string kPlugin =
    std::string(TK_BINARY_DIR) + "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/calendar-placeholder.png";
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  int status = 1;
  try {
    hostsim::Host host;
    auto& areas = host.AddModel<hostsim::AreaModel>();
    hostsim::Module& module = host.Load(kPlugin);
    constexpr int16_t kWidth = 360;
    constexpr int16_t kHeight = 110;
    hostsim::PluginArea& area = areas.AddArea(module, 1, u"vCalendar", u"Calendar area", {0, 0, kHeight, kWidth});
    const hostsim::AreaEventOutcome outcome = area.Send(26);
    const std::vector<std::uint8_t> png = WindowPng(area.window(), kWidth, kHeight);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr && !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size()) status = 0;
    if (file != nullptr && std::fclose(file) != 0) status = 1;
    std::printf("calendar area placeholder (answer %lld): %s\n", static_cast<long long>(outcome.record.value),
                path.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  GdiplusShutdown(token);
  if (status != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return status;
}
