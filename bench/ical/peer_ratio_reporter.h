// The console report of a benchmark run, then one line per compared operation: the engine's
// throughput as a multiple of its peer's (above 1 the engine is faster), from CPU time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

class PeerRatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Comparison {
    std::string operation;  // as printed
    std::string engine;     // the benchmarks' function names
    std::string peer;
  };

  explicit PeerRatioReporter(std::vector<Comparison> comparisons) : mComparisons(std::move(comparisons)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        mCpuTime[run.run_name.function_name] = run.GetAdjustedCPUTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Comparison& c : mComparisons) {
      const auto engine = mCpuTime.find(c.engine);
      const auto peer = mCpuTime.find(c.peer);
      if (engine == mCpuTime.end() || peer == mCpuTime.end() || engine->second <= 0) continue;
      std::printf("%-10s engine throughput / libical throughput = %.2f\n", c.operation.c_str(),
                  peer->second / engine->second);
    }
  }

 private:
  std::vector<Comparison> mComparisons;
  std::map<std::string, double> mCpuTime;
};

}  // namespace benchsupport
