// The console report of a benchmark run, then one line per compared operation: the engine's
// throughput as a multiple of its peer's (above 1 the engine is faster), from CPU time; with
// repetitions, from the medians of them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "run_times_reporter.h"

namespace benchsupport {

class PeerRatioReporter : public RunTimesReporter {
 public:
  struct Comparison {
    std::string operation;  // as printed
    std::string engine;     // the benchmarks' function names
    std::string peer;
  };

  explicit PeerRatioReporter(std::vector<Comparison> comparisons) : mComparisons(std::move(comparisons)) {}

  void Finalize() override {
    RunTimesReporter::Finalize();
    for (const Comparison& c : mComparisons) {
      const double engine = CpuTime(c.engine);
      const double peer = CpuTime(c.peer);
      if (engine <= 0 || peer <= 0) continue;
      std::printf("%-10s engine throughput / libical throughput = %.2f\n", c.operation.c_str(), peer / engine);
    }
  }

 private:
  std::vector<Comparison> mComparisons;
};

}  // namespace benchsupport
