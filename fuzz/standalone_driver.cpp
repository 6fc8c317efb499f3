// Runs a libFuzzer-style target without libFuzzer: every file of the corpus folders given on
// the command line, then --runs=N inputs made by a seeded generator (random bytes, and
// mutations of the corpus files), so that any compiler and CI can exercise the target.
// When a target aborts, the input it was given is saved as "fuzz-failing-input" in the current
// folder, so the failure can be replayed by passing that file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const std::vector<uint8_t>* gCurrentInput = nullptr;

// Only async-signal-safe calls: the process is aborting.
void SaveInputOnAbort(int signal) {
  if (gCurrentInput != nullptr) {
    const int fd = open("fuzz-failing-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      const ssize_t written = write(fd, gCurrentInput->data(), gCurrentInput->size());
      (void)written;
      close(fd);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Run(const std::vector<uint8_t>& input) {
  gCurrentInput = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  gCurrentInput = nullptr;
}

std::vector<std::vector<uint8_t>> LoadCorpus(const std::vector<std::string>& paths) {
  std::vector<std::vector<uint8_t>> corpus;
  for (const auto& path : paths) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.emplace_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return corpus;
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> input, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    const size_t pos = input.empty() ? 0 : rng() % (input.size() + 1);
    switch (rng() % 4) {
      case 0:  // overwrite
        if (!input.empty()) input[pos % input.size()] = static_cast<uint8_t>(byte(rng));
        break;
      case 1:  // insert
        input.insert(input.begin() + static_cast<long>(pos), static_cast<uint8_t>(byte(rng)));
        break;
      case 2:  // erase
        if (!input.empty()) input.erase(input.begin() + static_cast<long>(pos % input.size()));
        break;
      default:  // duplicate a slice
        if (!input.empty()) {
          const size_t from = rng() % input.size();
          const size_t len = std::min<size_t>(rng() % 64, input.size() - from);
          std::vector<uint8_t> slice(input.begin() + static_cast<long>(from),
                                     input.begin() + static_cast<long>(from + len));
          input.insert(input.begin() + static_cast<long>(pos), slice.begin(), slice.end());
        }
        break;
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  unsigned seed = 12345;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::atol(argv[i] + 7);
    else if (std::strncmp(argv[i], "--seed=", 7) == 0) seed = static_cast<unsigned>(std::atol(argv[i] + 7));
    else paths.emplace_back(argv[i]);
  }
  std::signal(SIGABRT, SaveInputOnAbort);
  const auto corpus = LoadCorpus(paths);
  for (const auto& input : corpus) Run(input);

  std::mt19937 rng(seed);
  for (long run = 0; run < runs; ++run) {
    std::vector<uint8_t> input;
    if (!corpus.empty() && rng() % 4 != 0) {
      input = Mutate(corpus[rng() % corpus.size()], rng);
    } else {
      input.resize(rng() % 512);
      for (auto& b : input) b = static_cast<uint8_t>(rng());
    }
    Run(input);
  }
  std::printf("%zu corpus inputs and %ld generated inputs ran without a fault\n", corpus.size(), runs);
  return 0;
}
