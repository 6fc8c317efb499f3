// Enhanced-metafile bytes: header record, stretch-DIB-bits records, end-of-file record.
#include "gdi32_emf_format.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tkwin::detail {
namespace {

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrStretchDiBits = 81;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kHeaderSize = 108;
constexpr std::uint32_t kStretchFixedSize = 80;
constexpr std::uint32_t kBitmapInfoSize = 40;
constexpr int kMaxSide = 16384;
// A frame larger than this many pixels is stored at a lower resolution and stretched back.
constexpr double kMaxStoredPixels = 4.0 * 1024 * 1024;
constexpr double kHundredthsMmPerInch = 2540.0;

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(Get32(p)); }
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Reads one 24- or 32-bit uncompressed bitmap record and draws it on the recording; with no
// recording (cr null) only checks it.
bool DrawStretchDiBits(const std::uint8_t* rec, std::uint32_t size, cairo_t* cr) {
  if (size < kStretchFixedSize) return false;
  std::int32_t xDest = GetI32(rec + 24), yDest = GetI32(rec + 28);
  std::int32_t xSrc = GetI32(rec + 32), ySrc = GetI32(rec + 36);
  std::int32_t cxSrc = GetI32(rec + 40), cySrc = GetI32(rec + 44);
  std::uint32_t offBmi = Get32(rec + 48), cbBmi = Get32(rec + 52);
  std::uint32_t offBits = Get32(rec + 56), cbBits = Get32(rec + 60);
  std::int32_t cxDest = GetI32(rec + 72), cyDest = GetI32(rec + 76);
  if (cbBmi < kBitmapInfoSize || offBmi > size || size - offBmi < cbBmi) return false;
  if (offBits > size || size - offBits < cbBits) return false;
  const std::uint8_t* bmi = rec + offBmi;
  std::int32_t width = GetI32(bmi + 4), height = GetI32(bmi + 8);
  std::uint16_t bitCount = Get16(bmi + 14);
  std::uint32_t compression = Get32(bmi + 16);
  if (compression != 0 || (bitCount != 24 && bitCount != 32)) return true;  // not ours to read: skipped
  bool bottomUp = height > 0;
  std::int64_t rows = bottomUp ? height : -static_cast<std::int64_t>(height);
  if (width <= 0 || rows <= 0 || width > kMaxSide || rows > kMaxSide) return false;
  std::uint64_t stride = bitCount == 32 ? std::uint64_t(width) * 4 : (std::uint64_t(width) * 3 + 3) & ~3ull;
  if (stride * std::uint64_t(rows) > cbBits) return false;
  if (cr == nullptr) return true;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, static_cast<int>(rows));
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return false;
  }
  unsigned char* pixels = cairo_image_surface_get_data(image);
  int dstStride = cairo_image_surface_get_stride(image);
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = rec + offBits + stride * std::uint64_t(bottomUp ? rows - 1 - y : y);
    auto* dst = reinterpret_cast<std::uint32_t*>(pixels + y * dstStride);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t* px = src + x * (bitCount / 8);
      dst[x] = 0xFF000000u | std::uint32_t(px[2]) << 16 | std::uint32_t(px[1]) << 8 | px[0];
    }
  }
  cairo_surface_mark_dirty(image);
  if (cxSrc > 0 && cySrc > 0 && cxDest != 0 && cyDest != 0) {
    cairo_save(cr);
    cairo_rectangle(cr, xDest, yDest, cxDest, cyDest);
    cairo_clip(cr);
    cairo_translate(cr, xDest, yDest);
    cairo_scale(cr, double(cxDest) / cxSrc, double(cyDest) / cySrc);
    cairo_set_source_surface(cr, image, -xSrc, -ySrc);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(image);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeEmf(const EnhMetaFile& metafile) {
  int x = static_cast<int>(std::floor(metafile.frame[0]));
  int y = static_cast<int>(std::floor(metafile.frame[1]));
  int frameWidth = std::clamp(static_cast<int>(std::ceil(metafile.frame[2])), 1, kMaxSide);
  int frameHeight = std::clamp(static_cast<int>(std::ceil(metafile.frame[3])), 1, kMaxSide);
  double shrink = std::min(1.0, std::sqrt(kMaxStoredPixels / (double(frameWidth) * frameHeight)));
  int width = std::max(1, static_cast<int>(frameWidth * shrink));
  int height = std::max(1, static_cast<int>(frameHeight * shrink));

  std::uint32_t stride = static_cast<std::uint32_t>(width) * 4;
  std::uint32_t bitsSize = stride * static_cast<std::uint32_t>(height);
  std::uint32_t recordSize = kStretchFixedSize + kBitmapInfoSize + bitsSize;
  std::uint32_t total = kHeaderSize + recordSize + 20;
  std::vector<std::uint8_t> out(total, 0);

  double dpi = metafile.dpi > 0 ? metafile.dpi : 96;
  auto toHmm = [dpi](double px) { return static_cast<std::uint32_t>(std::lround(px * kHundredthsMmPerInch / dpi)); };
  Put32(out, 0, kEmrHeader);
  Put32(out, 4, kHeaderSize);
  Put32(out, 8, static_cast<std::uint32_t>(x));  // bounds, inclusive, in device pixels
  Put32(out, 12, static_cast<std::uint32_t>(y));
  Put32(out, 16, static_cast<std::uint32_t>(x + frameWidth - 1));
  Put32(out, 20, static_cast<std::uint32_t>(y + frameHeight - 1));
  Put32(out, 24, toHmm(metafile.frame[0]));  // frame in 0.01 mm
  Put32(out, 28, toHmm(metafile.frame[1]));
  Put32(out, 32, toHmm(metafile.frame[0] + metafile.frame[2]));
  Put32(out, 36, toHmm(metafile.frame[1] + metafile.frame[3]));
  Put32(out, 40, kEmfSignature);
  Put32(out, 44, 0x00010000);
  Put32(out, 48, total);
  Put32(out, 52, 3);  // records
  Put16(out, 56, 1);  // handles: the metafile itself
  std::uint32_t deviceW = static_cast<std::uint32_t>(std::lround(1920 * dpi / 96));
  std::uint32_t deviceH = static_cast<std::uint32_t>(std::lround(1080 * dpi / 96));
  std::uint32_t micronsW = static_cast<std::uint32_t>(std::lround(deviceW * 25400.0 / dpi));
  std::uint32_t micronsH = static_cast<std::uint32_t>(std::lround(deviceH * 25400.0 / dpi));
  Put32(out, 72, deviceW);
  Put32(out, 76, deviceH);
  Put32(out, 80, (micronsW + 500) / 1000);
  Put32(out, 84, (micronsH + 500) / 1000);
  Put32(out, 100, micronsW);
  Put32(out, 104, micronsH);

  std::size_t r = kHeaderSize;
  Put32(out, r + 0, kEmrStretchDiBits);
  Put32(out, r + 4, recordSize);
  Put32(out, r + 8, static_cast<std::uint32_t>(x));
  Put32(out, r + 12, static_cast<std::uint32_t>(y));
  Put32(out, r + 16, static_cast<std::uint32_t>(x + frameWidth - 1));
  Put32(out, r + 20, static_cast<std::uint32_t>(y + frameHeight - 1));
  Put32(out, r + 24, static_cast<std::uint32_t>(x));
  Put32(out, r + 28, static_cast<std::uint32_t>(y));
  Put32(out, r + 40, static_cast<std::uint32_t>(width));
  Put32(out, r + 44, static_cast<std::uint32_t>(height));
  Put32(out, r + 48, kStretchFixedSize);
  Put32(out, r + 52, kBitmapInfoSize);
  Put32(out, r + 56, kStretchFixedSize + kBitmapInfoSize);
  Put32(out, r + 60, bitsSize);
  Put32(out, r + 64, 0);           // DIB_RGB_COLORS
  Put32(out, r + 68, 0x00CC0020);  // SRCCOPY
  Put32(out, r + 72, static_cast<std::uint32_t>(frameWidth));
  Put32(out, r + 76, static_cast<std::uint32_t>(frameHeight));
  std::size_t b = r + kStretchFixedSize;
  Put32(out, b + 0, kBitmapInfoSize);
  Put32(out, b + 4, static_cast<std::uint32_t>(width));
  Put32(out, b + 8, static_cast<std::uint32_t>(-height));  // top-down rows
  Put16(out, b + 12, 1);
  Put16(out, b + 14, 32);
  Put32(out, b + 20, bitsSize);
  std::uint32_t perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  Put32(out, b + 24, perMetre);
  Put32(out, b + 28, perMetre);
  // The picture is drawn straight into the bitmap's rows: a 32-bit top-down bitmap holds its
  // pixels in the memory order of Cairo's ARGB32 (blue, green, red, then the unused byte).
  const std::size_t bits = b + kBitmapInfoSize;
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(out.data() + bits, CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(stride));
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, double(width) / frameWidth, double(height) / frameHeight);
  cairo_set_source_surface(cr, metafile.recording, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  cairo_surface_destroy(image);

  std::size_t e = kHeaderSize + recordSize;
  Put32(out, e + 0, kEmrEof);
  Put32(out, e + 4, 20);
  Put32(out, e + 12, 16);
  Put32(out, e + 16, 20);
  return out;
}

bool DecodeEmf(const std::uint8_t* data, std::size_t size, EnhMetaFile& out, bool draw) {
  out.recording = nullptr;
  if (data == nullptr || size < 88) return false;
  std::uint32_t headerSize = Get32(data + 4);
  if (Get32(data) != kEmrHeader || Get32(data + 40) != kEmfSignature || headerSize < 88 || headerSize > size ||
      headerSize % 4 != 0) {
    return false;
  }
  const double dpi = 96;
  double left = GetI32(data + 24) * dpi / kHundredthsMmPerInch, top = GetI32(data + 28) * dpi / kHundredthsMmPerInch;
  double right = GetI32(data + 32) * dpi / kHundredthsMmPerInch, bottom = GetI32(data + 36) * dpi / kHundredthsMmPerInch;
  if (!(right > left) || !(bottom > top)) return false;
  cairo_surface_t* recording = draw ? cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr) : nullptr;
  cairo_t* cr = draw ? cairo_create(recording) : nullptr;
  bool ok = true;
  std::size_t at = headerSize;
  while (ok && at + 8 <= size) {
    std::uint32_t type = Get32(data + at), recordSize = Get32(data + at + 4);
    if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - at) {
      ok = false;
      break;
    }
    if (type == kEmrEof) break;
    if (type == kEmrStretchDiBits) ok = DrawStretchDiBits(data + at, recordSize, cr);
    at += recordSize;
  }
  if (cr != nullptr) cairo_destroy(cr);
  if (!ok) {
    if (recording != nullptr) cairo_surface_destroy(recording);
    return false;
  }
  out.recording = recording;
  out.frame[0] = left;
  out.frame[1] = top;
  out.frame[2] = right - left;
  out.frame[3] = bottom - top;
  out.dpi = static_cast<int>(dpi);
  return true;
}

}  // namespace tkwin::detail
