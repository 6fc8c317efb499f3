// Writes the same workbook (65,536 rows x 10 columns = 655,360 number and text cells, one
// distinct text per ten cells) with our library, with python3-xlwt and with Perl's
// Spreadsheet::WriteExcel. Each writer runs in a process of its own so that its peak memory
// (maximum resident set) can be read from the process accounting. The last line compares our
// library with xlwt: at least 20 times its cells per second, at most its peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "xlswriter/xlslib.h"

namespace {

constexpr uint32_t kRows = 65536;
constexpr uint32_t kCols = 10;
constexpr uint32_t kUnique = 65536;
constexpr double kCells = double(kRows) * kCols;

int WriteWithOurLibrary(const char* path) {
  xlswriter::workbook wb;
  xlswriter::worksheet* sheet = wb.sheet("Data");
  std::string text;
  for (uint32_t row = 0; row < kRows; ++row) {
    for (uint32_t col = 0; col < kCols; ++col) {
      if (col % 2 == 0) {
        sheet->number(row, col, row * 0.5 + col);
      } else {
        text = "text " + std::to_string((row * 5 + col / 2) % kUnique);
        sheet->label(row, col, text);
      }
    }
  }
  return wb.Dump(std::string(path)) == xlswriter::NO_ERRORS ? 0 : 1;
}

struct ChildResult { bool ok; double seconds; double cpu_seconds; double peak_mb; };

ChildResult RunChild(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                     usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  return {ok, seconds, cpu, usage.ru_maxrss / 1024.0};
}

// Every run of each writer, by benchmark name, for the comparison printed at the end.
std::map<std::string, std::vector<ChildResult>>& Runs() {
  static std::map<std::string, std::vector<ChildResult>> runs;
  return runs;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median run of a writer, field by field; false when it never ran.
bool MedianOf(const std::string& name, ChildResult& out) {
  const auto it = Runs().find(name);
  if (it == Runs().end() || it->second.empty()) return false;
  std::vector<double> seconds, cpu, peak;
  for (const ChildResult& r : it->second) {
    seconds.push_back(r.seconds);
    cpu.push_back(r.cpu_seconds);
    peak.push_back(r.peak_mb);
  }
  out = {true, Median(seconds), Median(cpu), Median(peak)};
  return true;
}

void PrintComparison() {
  ChildResult ours{}, xlwt{};
  if (!MedianOf("ours", ours) || !MedianOf("xlwt", xlwt)) {
    std::printf("ours vs xlwt: not compared (a writer did not run)\n");
    return;
  }
  std::printf("ours vs xlwt: %.1f times the cells per second (%.1f per CPU second; goal at least 20), "
              "peak memory %.1f MB against %.1f MB (%.2f of it; goal at most 1)\n",
              xlwt.seconds / ours.seconds, xlwt.cpu_seconds / ours.cpu_seconds, ours.peak_mb, xlwt.peak_mb,
              ours.peak_mb / xlwt.peak_mb);
}

std::string OutputPath(const char* name) {
  return std::string(TK_BINARY_DIR) + "/bench/xlswriter_bench_" + name + ".xls";
}

void Report(benchmark::State& state, const std::string& name, const std::vector<std::string>& argv) {
  for (auto _ : state) {
    const ChildResult r = RunChild(argv);
    if (!r.ok) {
      state.SkipWithError("the writer failed (is its Debian package installed?)");
      return;
    }
    Runs()[name].push_back(r);
    state.SetIterationTime(r.seconds);
    state.counters["cells_per_second"] = kCells / r.seconds;
    // Wall time suffers when other work shares the machine; CPU time much less so.
    state.counters["cells_per_cpu_second"] = kCells / r.cpu_seconds;
    state.counters["peak_MB"] = r.peak_mb;
  }
}

void BM_OurLibrary(benchmark::State& state) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    state.SkipWithError("cannot find the benchmark's own program");
    return;
  }
  Report(state, "ours", {self, "--write-workbook", OutputPath("ours")});
}

void BM_PythonXlwt(benchmark::State& state) {
  Report(state, "xlwt", {"/usr/bin/python3", std::string(XLSWRITER_BENCH_DIR) + "/xlwt_writer.py",
                 OutputPath("xlwt")});
}

void BM_PerlWriteExcel(benchmark::State& state) {
  Report(state, "writeexcel", {"/usr/bin/perl", std::string(XLSWRITER_BENCH_DIR) + "/writeexcel_writer.pl",
                 OutputPath("writeexcel")});
}

BENCHMARK(BM_OurLibrary)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonXlwt)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerlWriteExcel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The child that writes with our library.
  if (argc == 3 && std::strcmp(argv[1], "--write-workbook") == 0) {
    return WriteWithOurLibrary(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintComparison();
  return 0;
}
