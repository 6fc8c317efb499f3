// 32-bit harness: loads the 32-bit Nullet.TKX and runs the handshake cases, printing one
// summary line. Built with -m32 and run under qemu-i386 where the kernel lacks i386 support.
#include <dlfcn.h>

#include <cstdio>

#include "nullet_entry_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Nullet.TKX>\n", argv[0]);
    return 2;
  }
  static_assert(sizeof(void*) == 4, "the harness must be built for 32-bit x86");
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  auto entry = reinterpret_cast<nullet_cases::Entry>(dlsym(module, "TeskPackex"));
  if (!entry) {
    std::fprintf(stderr, "TeskPackex is not exported\n");
    return 1;
  }
  int passed = 0, failed = 0;
  for (const auto& c : nullet_cases::kCases) {
    const char* failure = nullet_cases::RunCase(entry, c);
    if (failure) {
      std::printf("selector %d: %s\n", static_cast<int>(c.selector), failure);
      ++failed;
    } else {
      ++passed;
    }
  }
  if (const char* failure = nullet_cases::RunWithoutBlock(entry)) {
    std::printf("without a parameter block: %s\n", failure);
    ++failed;
  } else {
    ++passed;
  }
  dlclose(module);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
