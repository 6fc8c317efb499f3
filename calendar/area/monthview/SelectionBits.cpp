/*
 * Keeps a bit array and a running count of its set bits, which Set, Toggle and ClearAll change
 * together. Test and the two searches trust a zero count and then skip the bytes.
 */
#include "area/monthview/SelectionBits.h"

#include <cstring>

SelectionBits::SelectionBits(int32_t size) : mSize(size > 0 ? size : 0) {
  if (mSize > 0) mBytes.reset(new uint8_t[static_cast<size_t>(ByteCount())]());
}

void SelectionBits::ClearAll() {
  if (mSize <= 0 || mCount <= 0) return;
  std::memset(mBytes.get(), 0, static_cast<size_t>(ByteCount()));
  mCount = 0;
}

int32_t SelectionBits::FirstSet() const {
  if (mCount <= 0) return 0;
  for (int32_t i = 0; i < mSize; ++i)
    if (Test(i)) return i + 1;
  return 0;
}

int32_t SelectionBits::LastSet() const {
  if (mCount <= 0) return 0;
  for (int32_t i = mSize - 1; i >= 0; --i)
    if (Test(i)) return i + 1;
  return 0;
}

bool SelectionBits::Test(int32_t i) const {
  // Bit 10 is mask 0x20 of byte 1.
  return mCount > 0 && InRange(i) && (mBytes[static_cast<size_t>(i / 8)] & Mask(i)) != 0;
}

void SelectionBits::Set(int32_t i) {
  if (!InRange(i) || Test(i)) return;
  mBytes[static_cast<size_t>(i / 8)] |= Mask(i);
  ++mCount;
}

void SelectionBits::Toggle(int32_t i) {
  if (!InRange(i)) return;
  // Read before the flip, since the old state decides whether the count rises or falls.
  const bool wasSet = Test(i);
  mBytes[static_cast<size_t>(i / 8)] ^= Mask(i);
  mCount += wasSet ? -1 : 1;
}
