// Builds host pictures of the older interface as the compatibility run-time draws them: an int16
// size, the frame (top, left, bottom, right), drawing records (filled rectangles, pixel blocks of
// palette indexes), an end record, and the 6-byte trailer the older interface appends.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "quimbal/quimbal.h"

namespace hostsim {

class LegacyPicture {
 public:
  LegacyPicture(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Put<int16_t>(0);
    for (int16_t v : {top, left, bottom, right}) Put(v);
  }
  LegacyPicture& Fill(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t index) {
    bytes_.push_back(kQbPictFillRect);
    for (int16_t v : {top, left, bottom, right}) Put(v);
    bytes_.push_back(index);
    return *this;
  }
  LegacyPicture& Pixels(int16_t top, int16_t left, int16_t bottom, int16_t right,
                        const std::vector<uint8_t>& indexes) {
    bytes_.push_back(kQbPictPixels);
    for (int16_t v : {top, left, bottom, right}) Put(v);
    bytes_.insert(bytes_.end(), indexes.begin(), indexes.end());
    return *this;
  }
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> all = bytes_;
    all.push_back(kQbPictEnd);
    const int16_t size = static_cast<int16_t>(all.size() & 0x7FFF);
    std::memcpy(all.data(), &size, 2);
    all.insert(all.end(), 6, 0);  // trailer
    return all;
  }

 private:
  template <typename T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof value);
  }
  std::vector<unsigned char> bytes_;
};

}  // namespace hostsim
