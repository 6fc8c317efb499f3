// SelectionBits: a fixed-size bit set with a count of its set bits, the month view's selection
// of days (one bit per grid cell) and of event and banner rows (bit r - 1 for host row r).
// Bit i is the bit 0x80 >> (i mod 8) of byte i / 8, the most significant bit first. A set never
// changes size: a view that needs another size makes a new set.
//
// Indexes come from host parameters and clicks: a negative index or one not below the size is
// refused (Test answers false, Set and Toggle change nothing).
#pragma once

#include <cstdint>
#include <memory>

class SelectionBits {
 public:
  // A set of size bits, all clear; a size of 0 or less makes an empty set.
  explicit SelectionBits(int32_t size);

  // Clears every bit (nothing to do for an empty set or one with no bit set).
  void ClearAll();
  // 1-based position of the first (last) set bit: bit i gives i + 1; 0 when no bit is set.
  int32_t FirstSet() const;
  int32_t LastSet() const;
  bool Test(int32_t i) const;
  // Sets bit i; a bit already set is counted once.
  void Set(int32_t i);
  // Flips bit i.
  void Toggle(int32_t i);

  int32_t Size() const { return mSize; }
  int32_t Count() const { return mCount; }
  int32_t ByteCount() const { return (mSize + 7) / 8; }
  const uint8_t* Bytes() const { return mBytes.get(); }

 private:
  bool InRange(int32_t i) const { return i >= 0 && i < mSize; }
  static uint8_t Mask(int32_t i) { return static_cast<uint8_t>(0x80u >> (i % 8)); }

  std::unique_ptr<uint8_t[]> mBytes;
  int32_t mSize = 0;
  int32_t mCount = 0;
};
