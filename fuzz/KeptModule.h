// What the fuzz targets that drive a loaded plug-in module share. The simulated host loads and
// unloads the module for every input, with its full initialisation and shut-down; one more
// reference taken with RTLD_NODELETE keeps it mapped all along, because libFuzzer keeps the
// coverage counters of an instrumented module and clears them before every input. The header
// also gives such a target its sanitizer options.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A found fault: the message, then an abort that the standalone driver and libFuzzer both catch.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// Takes the extra reference to the module at path on the first call; later calls do nothing.
inline void KeepModuleMapped(const char* path) {
  static void* const kept = [path] {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) Fail(std::string("cannot load ") + path + ": " + dlerror());
    return library;
  }();
  (void)kept;
}

}  // namespace fuzzsupport

#ifndef TK_FUZZ_MODULE_ASAN_OPTIONS
#error "declare a target that loads a module with tk_fuzz_loads_modules (cmake/TKFuzz.cmake)"
#endif

// The target's own sanitizer options, which ASAN_OPTIONS may override one by one; a campaign
// gives the same (fuzz/README.md says why). Not inline, so that it is emitted: each target that
// loads a module is one source file, the only one of its program to include this header.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return TK_FUZZ_MODULE_ASAN_OPTIONS; }
