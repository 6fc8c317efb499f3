// The headers of an uncompressed 8-bit BMP file, little-endian: a 14-byte file header, a 40-byte
// info header, a 256-entry palette of blue, green, red, 0, and the pixel rows bottom-up, each
// padded to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)
struct BMPFileHeader {
  uint16_t type;        // "BM"
  uint32_t fileSize;
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t pixelOffset;
};
struct BMPInfoHeader {
  uint32_t size;        // 40
  int32_t width;
  int32_t height;       // positive: rows bottom-up
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xResolution;
  int32_t yResolution;
  uint32_t coloursUsed;
  uint32_t importantColours;
};
#pragma pack(pop)
static_assert(sizeof(BMPFileHeader) == 14);
static_assert(offsetof(BMPFileHeader, fileSize) == 2);
static_assert(offsetof(BMPFileHeader, pixelOffset) == 10);
static_assert(sizeof(BMPInfoHeader) == 40);
static_assert(offsetof(BMPInfoHeader, width) == 4);
static_assert(offsetof(BMPInfoHeader, height) == 8);
static_assert(offsetof(BMPInfoHeader, planes) == 12);
static_assert(offsetof(BMPInfoHeader, bitsPerPixel) == 14);
static_assert(offsetof(BMPInfoHeader, compression) == 16);
static_assert(offsetof(BMPInfoHeader, coloursUsed) == 32);

constexpr uint16_t kBMPType = 0x4D42;
constexpr uint32_t kBMPPaletteSize = 1024;
constexpr uint32_t kBMPPixelOffset = 14 + 40 + kBMPPaletteSize;  // 1078

// Byte-order hooks of the two headers: nothing to do on a little-endian machine.
inline void SwapBMPFileHeader(BMPFileHeader*) {}
inline void SwapBMPInfoHeader(BMPInfoHeader*) {}
