// The console report of a benchmark run that also keeps each benchmark's times and counters by
// name, so that the program can print its ratio against its peer or its goal as the last line.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchsupport {

class RunTimesReporter : public benchmark::ConsoleReporter {
 public:
  // Per iteration, in the benchmark's unit; with repetitions, the median of them.
  struct Times {
    double real = 0;
    double cpu = 0;
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && (run.run_type != Run::RT_Iteration || mFromMedian.count(name) != 0)) continue;
      if (median) mFromMedian.insert(name);
      Times& times = mTimes[name];
      times.real = run.GetAdjustedRealTime();
      times.cpu = run.GetAdjustedCPUTime();
      times.counters.clear();
      for (const auto& counter : run.counters) times.counters[counter.first] = counter.second.value;
    }
  }

  // The times of a benchmark by its name and arguments ("BM_Name/1000", without settings such as
  // "iterations:3"); null when it did not run or failed.
  const Times* Find(const std::string& name) const {
    const auto found = mTimes.find(name);
    return found != mTimes.end() ? &found->second : nullptr;
  }

  double RealTime(const std::string& name) const {
    const Times* times = Find(name);
    return times != nullptr ? times->real : 0;
  }

  double CpuTime(const std::string& name) const {
    const Times* times = Find(name);
    return times != nullptr ? times->cpu : 0;
  }

  // A counter's value as reported (rates already divided); 0 when absent.
  double Counter(const std::string& name, const std::string& counter) const {
    const Times* times = Find(name);
    if (times == nullptr) return 0;
    const auto found = times->counters.find(counter);
    return found != times->counters.end() ? found->second : 0;
  }

 private:
  std::map<std::string, Times> mTimes;
  std::set<std::string> mFromMedian;  // names whose times came from a median of repetitions
};

// The body of a benchmark's main: runs the registered benchmarks with this reporter, then prints
// the last line with printLast.
inline int RunThenPrint(int argc, char** argv, void (*printLast)(const RunTimesReporter&)) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printLast(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
