/*
 * Decodes the bytes of a TZif file into transitions, local time types and the rule footer.
 * ParseTzif moves one Cursor strictly forward: first header, 32-bit block (skipped), second
 * header, 64-bit block, footer. The Cursor's reads do not check bounds themselves, so each header
 * or block is first measured with Has, and the fields must then be read in file order.
 */
#include "tzif_reader.h"

#include <cstring>

namespace zonegen {
namespace {

constexpr size_t kHeaderSize = 44;

struct Counts {
  uint32_t isUtc, isStd, leap, time, type, chars;
};

class Cursor {
 public:
  explicit Cursor(const std::string& bytes) : bytes_(bytes) {}
  // Subtracting from the size, instead of adding n to pos_, avoids overflow for a huge n. It
  // relies on pos_ never passing the end.
  bool Has(size_t n) const { return n <= bytes_.size() - pos_; }
  size_t pos() const { return pos_; }
  void Skip(size_t n) { pos_ += n; }
  uint8_t U8() { return static_cast<uint8_t>(bytes_[pos_++]); }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | U8();
    return v;
  }
  int64_t I64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | U8();
    return static_cast<int64_t>(v);
  }
  const char* Here() const { return bytes_.data() + pos_; }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

bool ReadHeader(Cursor& c, int& version, Counts& n, std::string& error) {
  if (!c.Has(kHeaderSize) || std::memcmp(c.Here(), "TZif", 4) != 0) {
    error = "not a TZif file";
    return false;
  }
  c.Skip(4);
  const uint8_t v = c.U8();
  // The version byte is zero for version 1 and an ASCII digit after that, so '2' becomes 2.
  version = v == 0 ? 1 : (v >= '2' && v <= '9' ? v - '0' : -1);
  if (version < 0) {
    error = "unknown TZif version";
    return false;
  }
  c.Skip(15);
  n.isUtc = c.U32();
  n.isStd = c.U32();
  n.leap = c.U32();
  n.time = c.U32();
  n.type = c.U32();
  n.chars = c.U32();
  // Transitions name their type with one byte, so more than 256 types could not be addressed. The
  // two indicator arrays are either absent or hold one entry per type.
  if (n.type == 0 || n.type > 256 || n.chars == 0 || (n.isUtc != 0 && n.isUtc != n.type) ||
      (n.isStd != 0 && n.isStd != n.type)) {
    error = "inconsistent TZif header counts";
    return false;
  }
  return true;
}

// Size of a data block whose times take timeSize bytes each (no overflow:
// every count is below 2^32).
uint64_t BlockSize(const Counts& n, uint64_t timeSize) {
  // With 2 times of 8 bytes, 3 types, 12 characters, no leap seconds and 3 of each indicator this
  // is 16 + 2 + 18 + 12 + 0 + 3 + 3 = 54.
  return uint64_t{n.time} * timeSize + n.time + uint64_t{n.type} * 6 + n.chars +
         uint64_t{n.leap} * (timeSize + 4) + n.isStd + n.isUtc;
}

}  // namespace

bool ParseTzif(const std::string& bytes, TzifData& out, std::string& error) {
  out = TzifData();
  Cursor c(bytes);
  Counts n{};
  int version = 0;
  if (!ReadHeader(c, version, n, error)) return false;
  if (version < 2) {
    error = "TZif version 1 has no 64-bit data and no rule footer";
    return false;
  }
  uint64_t size = BlockSize(n, 4);
  if (!c.Has(size)) {
    error = "truncated TZif data";
    return false;
  }
  c.Skip(size);

  // This overwrites the first header's counts and version; from here on both describe the 64-bit
  // block.
  if (!ReadHeader(c, version, n, error)) {
    error = "second TZif header: " + error;
    return false;
  }
  size = BlockSize(n, 8);
  if (!c.Has(size)) {
    error = "truncated 64-bit TZif data";
    return false;
  }
  out.version = version;
  // Reserving only after the size check bounds the allocation by the bytes really present.
  out.transitionTimes.reserve(n.time);
  for (uint32_t i = 0; i < n.time; ++i) {
    const int64_t t = c.I64();
    if (i > 0 && t <= out.transitionTimes.back()) {
      error = "TZif transition times are not ascending";
      return false;
    }
    out.transitionTimes.push_back(t);
  }
  for (uint32_t i = 0; i < n.time; ++i) {
    const uint8_t type = c.U8();
    if (type >= n.type) {
      error = "TZif transition names a type that does not exist";
      return false;
    }
    out.transitionTypes.push_back(type);
  }
  std::vector<uint8_t> abbrIndex;
  for (uint32_t i = 0; i < n.type; ++i) {
    LocalTimeType t;
    t.utcOffset = static_cast<int32_t>(c.U32());
    const uint8_t dst = c.U8();
    const uint8_t idx = c.U8();
    // INT32_MIN is refused because it has no positive counterpart, so negating it would overflow.
    if (dst > 1 || idx >= n.chars || t.utcOffset == INT32_MIN) {
      error = "malformed TZif local time type";
      return false;
    }
    t.isDst = dst == 1;
    abbrIndex.push_back(idx);
    out.types.push_back(t);
  }
  const std::string chars(c.Here(), n.chars);
  c.Skip(n.chars);
  for (uint32_t i = 0; i < n.type; ++i) {
    // An index may point into the middle of another name: in "CEST\0", index 1 gives "EST".
    const size_t end = chars.find('\0', abbrIndex[i]);
    if (end == std::string::npos) {
      error = "TZif abbreviation is not terminated";
      return false;
    }
    out.types[i].abbreviation = chars.substr(abbrIndex[i], end - abbrIndex[i]);
  }
  out.hasLeapSeconds = n.leap != 0;
  c.Skip(uint64_t{n.leap} * 12 + n.isStd + n.isUtc);

  // Footer: newline, TZ string, newline.
  if (!c.Has(1) || *c.Here() != '\n') {
    error = "TZif rule footer is missing";
    return false;
  }
  c.Skip(1);
  const char* begin = c.Here();
  size_t len = 0;
  while (c.Has(len + 1) && begin[len] != '\n') ++len;
  // The loop also stops at the end of the data, and this check tells that from a newline. Two
  // newlines in a row give an empty footer, which is accepted.
  if (!c.Has(len + 1)) {
    error = "TZif rule footer is not terminated";
    return false;
  }
  out.footer.assign(begin, len);
  return true;
}

}  // namespace zonegen
