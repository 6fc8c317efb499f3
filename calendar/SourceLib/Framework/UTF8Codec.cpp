// UTF-8 decoding and encoding of XF::UString. The decoder is deliberately lenient: trailing bytes
// are taken as they come, stray continuation bytes stand for themselves, and values beyond
// Unicode become a space; it never reads past the given bytes.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Framework/UString.h"

namespace XF {

namespace {

// Trailing bytes announced by a lead byte, by its top bits.
int TrailingBytes(unsigned char lead) {
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

// Subtracted from the 6-bit sum of a sequence of 1 to 6 bytes.
const uint32_t kSequenceOffset[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                     0x03C82080u, 0xFA082080u, 0x82082080u};

// Decodes n bytes into out (or only counts when out is null); answers the units written.
// A sequence whose trailing bytes run past the end of the input ends the decoding.
int32_t DecodeUTF8(const unsigned char* p, int32_t n, char16_t* out) {
  int32_t units = 0;
  int32_t i = 0;
  while (i < n) {
    const int extra = TrailingBytes(p[i]);
    if (extra >= n - i) break;
    uint32_t value = 0;
    for (int k = 0; k <= extra; ++k) {
      if (k > 0) value <<= 6;
      value += p[i + k];
    }
    value -= kSequenceOffset[extra];
    i += extra + 1;
    if (value <= 0xFFFF) {
      if (out) out[units] = static_cast<char16_t>(value);
      units += 1;
    } else if (value <= 0x10FFFF) {
      if (out) {
        out[units] = static_cast<char16_t>(0xD7C0 + (value >> 10));
        out[units + 1] = static_cast<char16_t>(0xDC00 | (value & 0x3FF));
      }
      units += 2;
    } else {
      if (out) out[units] = u' ';
      units += 1;
    }
  }
  return units;
}

// Encodes n units into out (or only counts when out is null); answers the bytes written. A high
// surrogate takes the low surrogate after it; a high surrogate at the end stops the encoding.
// One followed by anything else is encoded alone in three bytes, as a lone low surrogate is:
// joined with that unit it would turn it into another character, and the decoder reads the three
// bytes back as the same unit.
int64_t EncodeUTF8(const char16_t* p, int32_t n, unsigned char* out) {
  int64_t bytes = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t value = p[i];
    if (value >= 0xD800 && value <= 0xDBFF) {
      if (i + 1 >= n) break;
      const uint32_t next = p[i + 1];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        value = ((value - 0xD800) << 10) + 0x10000 + next - 0xDC00;
        ++i;
      }
    }
    int length;
    unsigned char mark;
    if (value < 0x80) {
      length = 1;
      mark = 0x00;
    } else if (value < 0x800) {
      length = 2;
      mark = 0xC0;
    } else if (value < 0x10000) {
      length = 3;
      mark = 0xE0;
    } else {
      length = 4;
      mark = 0xF0;
    }
    if (out) {
      for (int k = length - 1; k > 0; --k) {
        out[bytes + k] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        value >>= 6;
      }
      out[bytes] = static_cast<unsigned char>(mark | value);
    }
    bytes += length;
  }
  return bytes;
}

int32_t ByteCount(const char* p, int32_t n) {
  return n == -1 ? static_cast<int32_t>(std::strlen(p)) : n;
}

int32_t UnitCount(const char16_t* p, int32_t n) {
  if (n != -1) return n;
  int32_t count = 0;
  while (p[count] != 0) ++count;
  return count;
}

}  // namespace

int32_t CountUTF16InUTF8(const char* p, int32_t n) {
  if (p == nullptr) return 0;
  n = ByteCount(p, n);
  if (n <= 0) return 0;
  return DecodeUTF8(reinterpret_cast<const unsigned char*>(p), n, nullptr);
}

int32_t CountUTF8InUTF16(const char16_t* p, int32_t n) {
  if (p == nullptr) return 0;
  n = UnitCount(p, n);
  if (n <= 0) return 0;
  const int64_t bytes = EncodeUTF8(p, n, nullptr);
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

void UString::SetUTF8(const char* p, int32_t n) {
  if (p != nullptr) n = ByteCount(p, n);
  if (p == nullptr || n <= 0) {
    FreeBlocks();
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  const int32_t units = DecodeUTF8(bytes, n, nullptr);
  if (units == 0) {
    FreeBlocks();
    return;
  }
  SetCapacity(units);
  DecodeUTF8(bytes, n, mBuffer);
  mBuffer[units] = 0;
  mLength = units;
  TextChanged();
}

void UString::AppendUTF8(const char* p) {
  UString decoded;
  decoded.SetUTF8(p, -1);
  AppendUTF16(decoded.Data(), decoded.Length());
}

char* UString::NewUTF8Copy() const {
  if (mBuffer == nullptr) return nullptr;
  const int64_t bytes = EncodeUTF8(mBuffer, mLength, nullptr);
  auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bytes) + 1));
  if (out == nullptr) throw kMemFullErr;
  EncodeUTF8(mBuffer, mLength, out);
  out[bytes] = 0;
  return reinterpret_cast<char*>(out);
}

}  // namespace XF
