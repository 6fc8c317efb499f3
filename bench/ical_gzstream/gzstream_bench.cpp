// Decompressing the whole zone database: igzstream read by lines and by bytes, beside zlib's
// gzip reader filling a 64 KiB buffer: the floor that the stream's refills of at most 299 bytes
// are measured against. The last line prints both readings' time as a multiple of that floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gzstream.h"
#include "run_times_reporter.h"

namespace {

const char kZoneinfo[] = TK_ZONEINFO_FILE;

int OpenZoneinfo(benchmark::State& state) {
  int fd = ::open(kZoneinfo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) state.SkipWithError("zoneinfo.ics.gz is missing: build the zoneinfo target");
  return fd;
}

void BM_IgzstreamLines(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    int fd = OpenZoneinfo(state);
    if (fd < 0) return;
    igzstream stream;
    stream.open(fd);
    for (std::string line; std::getline(stream, line);) bytes += static_cast<int64_t>(line.size()) + 1;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_IgzstreamLines)->Unit(benchmark::kMillisecond);

void BM_IgzstreamBytes(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    int fd = OpenZoneinfo(state);
    if (fd < 0) return;
    igzstream stream;
    stream.open(fd);
    gzstreambuf* buf = stream.rdbuf();
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) ++bytes;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_IgzstreamBytes)->Unit(benchmark::kMillisecond);

void BM_GzreadLargeBuffer(benchmark::State& state) {
  int64_t bytes = 0;
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    int fd = OpenZoneinfo(state);
    if (fd < 0) return;
    gzFile file = gzdopen(fd, "rb");
    for (int n; (n = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;) bytes += n;
    gzclose(file);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_GzreadLargeBuffer)->Unit(benchmark::kMillisecond);

void PrintRatio(const benchsupport::RunTimesReporter& times) {
  const double floor = times.RealTime("BM_GzreadLargeBuffer");
  const double lines = times.RealTime("BM_IgzstreamLines");
  const double bytes = times.RealTime("BM_IgzstreamBytes");
  if (floor <= 0 || lines <= 0 || bytes <= 0) {
    std::printf("igzstream time / gzread 64 KiB time: not measured (no goal set; gzread is the floor)\n");
    return;
  }
  std::printf("igzstream time / gzread 64 KiB time: by lines %.2f, by bytes %.2f (no goal set; gzread is the floor)\n",
              lines / floor, bytes / floor);
}

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunThenPrint(argc, argv, PrintRatio); }
