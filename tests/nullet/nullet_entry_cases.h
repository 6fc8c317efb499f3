// Handshake cases shared by the native test and the 32-bit harness: the module under test is
// loaded by the system's loader and driven through its one export, as the host drives it.
#pragma once

#include <cstdint>
#include <cstring>

namespace nullet_cases {

struct EntryCase {
  int32_t selector;
  bool initialises;
};

constexpr EntryCase kCases[] = {
    {-1, true},  {-200, true}, {-2, false},   {0, false},   {1, false},
    {57, false}, {-3, false},  {-220, false}, {-715, false}, {INT32_MIN, false},
};

using Entry = void (*)(int32_t, void*, void*, void*);

constexpr unsigned char kFill = 0xA5;
constexpr std::size_t kBlockSize = 64;
constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kCallbackOffset = 20;

// Runs one case; returns nullptr on success or a description of the first difference.
inline const char* RunCase(Entry entry, const EntryCase& c) {
  unsigned char block[kBlockSize];
  unsigned char data[16];
  unsigned char result[8];
  std::memset(block, kFill, sizeof block);
  std::memset(data, kFill, sizeof data);
  std::memset(result, kFill, sizeof result);
  void* callback = reinterpret_cast<void*>(static_cast<uintptr_t>(0x12345678u));
  std::memcpy(block + kCallbackOffset, &callback, sizeof callback);

  unsigned char expected[kBlockSize];
  std::memcpy(expected, block, sizeof block);
  if (c.initialises) {
    const int32_t version = 1632;
    std::memcpy(expected + kVersionOffset, &version, sizeof version);
  }

  entry(c.selector, block, data, result);

  if (std::memcmp(block, expected, sizeof block) != 0) return "parameter block differs";
  for (unsigned char b : data)
    if (b != kFill) return "data was written";
  for (unsigned char b : result)
    if (b != kFill) return "result slot was written";
  return nullptr;
}

// Runs each case with no parameter block, as a host may send it: nothing to read or answer, and
// the module must come back without touching the data or the result slot. Returns nullptr on
// success or a description of the first difference (a crash ends the process).
inline const char* RunWithoutBlock(Entry entry) {
  for (const EntryCase& c : kCases) {
    unsigned char data[16];
    unsigned char result[8];
    std::memset(data, kFill, sizeof data);
    std::memset(result, kFill, sizeof result);
    entry(c.selector, nullptr, data, result);
    for (unsigned char b : data)
      if (b != kFill) return "data was written";
    for (unsigned char b : result)
      if (b != kFill) return "result slot was written";
  }
  return nullptr;
}

}  // namespace nullet_cases
