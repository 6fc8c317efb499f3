// Demonstration step: loads the probe module through the host simulator the way the host does,
// and prints the handshake and one routine call.
#include <cstdio>
#include <exception>
#include <string>

#include "Host.h"
#include "ProbeRoutines.h"

int main() {
  const std::string path =
      std::string(TK_BINARY_DIR) + "/bundles/TKProbe.bundle/Contents/Linux64/TKProbe.TKX";
  try {
    for (int32_t hostVersion : {5120, 1632}) {
      hostsim::Host host;
      hostsim::LoadOptions options;
      options.hostVersion = hostVersion;
      hostsim::Module& probe = host.Load(path, options);
      std::printf("Loaded %s: host version word %d, module answered %d\n", probe.name().c_str(),
                  hostVersion, probe.answeredVersion());
      hostsim::RoutineCall call(host);
      call.AddLong(-42);
      probe.Call(kProbeEchoLong, call);
      std::printf("  routine %d with -42 returned %lld in the 8-byte slot\n", kProbeEchoLong,
                  static_cast<long long>(call.Slot()));
      host.UnloadAll();
      const hostsim::TeardownReport report = host.Report();
      std::printf("  teardown: %s\n", report.Clean() ? "nothing left behind" : report.Text().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "probe handshake demo failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
