// 8-bit offscreen worlds with the default 256-colour table, and the drawing of host pictures
// into them.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "quimbal/quimbal.h"

struct QbWorld {
  QbPixMap pixMap;
  std::vector<char> pixels;
  int lockCount = 0;
};

namespace {

QbWorldRef gWorld = nullptr;  // null: the screen
void* gDevice = nullptr;
int32_t gForeColor = 33;      // black

constexpr uint8_t kWhiteIndex = 0;
constexpr int32_t kMaxWorldBytes = 64 * 1024 * 1024;
constexpr int kMaxRowBytes = 0x3FFE;

// The default colour table: a 6 x 6 x 6 colour cube from white (index 0) to black (215), then
// ramps of ten reds, greens, blues and greys of the levels the cube lacks, ending with black.
void FillDefaultColours(QbColorEntry* table) {
  for (int i = 0; i < 216; ++i) {
    const auto level = [](int step) { return static_cast<uint16_t>((5 - step) * 0x3333); };
    table[i].value = static_cast<int16_t>(i);
    table[i].rgb = QbRGB{level(i / 36), level((i / 6) % 6), level(i % 6)};
  }
  static const uint16_t kRamp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888,
                                     0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
  for (int k = 0; k < 10; ++k) {
    table[216 + k].rgb = QbRGB{kRamp[k], 0, 0};
    table[226 + k].rgb = QbRGB{0, kRamp[k], 0};
    table[236 + k].rgb = QbRGB{0, 0, kRamp[k]};
    table[246 + k].rgb = QbRGB{kRamp[k], kRamp[k], kRamp[k]};
  }
  table[255].rgb = QbRGB{0, 0, 0};
  for (int i = 216; i < 256; ++i) table[i].value = static_cast<int16_t>(i);
}

int Width(const QbRect& r) { return static_cast<int>(r.right) - r.left; }
int Height(const QbRect& r) { return static_cast<int>(r.bottom) - r.top; }

// Fills the rectangle of world coordinates, clipped to the world.
void Fill(QbWorld& world, long top, long left, long bottom, long right, uint8_t index) {
  const QbRect& b = world.pixMap.bounds;
  top = std::max<long>(top, b.top);
  left = std::max<long>(left, b.left);
  bottom = std::min<long>(bottom, b.bottom);
  right = std::min<long>(right, b.right);
  const long rowBytes = world.pixMap.rowBytes & 0x7FFF;
  for (long y = top; y < bottom; ++y) {
    char* row = world.pixels.data() + (y - b.top) * rowBytes;
    for (long x = left; x < right; ++x) row[x - b.left] = static_cast<char>(index);
  }
}

// Reads a big-enough slice of the picture data; false when it runs past the end.
bool ReadRect(const unsigned char* data, size_t size, size_t& at, QbRect& rect) {
  if (at > size || size - at < 8) return false;
  std::memcpy(&rect, data + at, 8);
  at += 8;
  return true;
}

}  // namespace

extern "C" {

void qb_OffsetRect(QbRect* rect, int16_t dh, int16_t dv) {
  if (rect == nullptr) return;
  rect->left = static_cast<int16_t>(rect->left + dh);
  rect->right = static_cast<int16_t>(rect->right + dh);
  rect->top = static_cast<int16_t>(rect->top + dv);
  rect->bottom = static_cast<int16_t>(rect->bottom + dv);
}

void qb_GetWorld(QbWorldRef* world, void** device) {
  if (world != nullptr) *world = gWorld;
  if (device != nullptr) *device = gDevice;
}

void qb_SetWorld(QbWorldRef world, void* device) {
  gWorld = world;
  gDevice = device;
}

QbErr qb_NewWorld(QbWorldRef* world, int16_t depth, const QbRect* bounds) {
  if (world == nullptr || bounds == nullptr || depth != 8) return qbParamErr;
  *world = nullptr;
  const int width = Width(*bounds), height = Height(*bounds);
  if (width <= 0 || height <= 0) return qbParamErr;
  const int rowBytes = (width + 3) & ~3;
  if (rowBytes > kMaxRowBytes) return qbParamErr;
  if (static_cast<long long>(rowBytes) * height > kMaxWorldBytes) return qbMemFull;
  auto* made = new (std::nothrow) QbWorld;
  if (made == nullptr) return qbMemFull;
  made->pixels.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height),
                      static_cast<char>(kWhiteIndex));
  made->pixMap.baseAddr = made->pixels.data();
  made->pixMap.rowBytes = static_cast<int16_t>(rowBytes | 0x8000);
  made->pixMap.bounds = *bounds;
  made->pixMap.pixelSize = 8;
  FillDefaultColours(made->pixMap.colorTable);
  *world = made;
  return qbNoErr;
}

void qb_DisposeWorld(QbWorldRef world) {
  if (world == gWorld) gWorld = nullptr;
  delete world;
}

void qb_ForeColor(int32_t classicColor) { gForeColor = classicColor; }

void qb_EraseRect(const QbRect* rect) {
  if (gWorld == nullptr || rect == nullptr) return;
  Fill(*gWorld, rect->top, rect->left, rect->bottom, rect->right, kWhiteIndex);
}

void qb_DrawPicture(QbHandle picture, const QbRect* destination) {
  if (gWorld == nullptr || picture == nullptr || *picture == nullptr || destination == nullptr)
    return;
  const int32_t total = qb_GetHandleSize(picture);
  if (total < 10) return;
  const auto* data = reinterpret_cast<const unsigned char*>(*picture);
  const size_t size = static_cast<size_t>(total);
  QbRect frame;
  std::memcpy(&frame, data + 2, 8);
  const long frameW = Width(frame), frameH = Height(frame);
  const long destW = Width(*destination), destH = Height(*destination);
  if (frameW <= 0 || frameH <= 0 || destW <= 0 || destH <= 0) return;
  // Picture coordinates scale from the frame onto the destination.
  auto mapX = [&](long x) { return destination->left + (x - frame.left) * destW / frameW; };
  auto mapY = [&](long y) { return destination->top + (y - frame.top) * destH / frameH; };
  size_t at = 10;
  while (at < size) {
    const uint8_t opcode = data[at++];
    QbRect r;
    if (opcode == kQbPictEnd || !ReadRect(data, size, at, r)) return;
    if (opcode == kQbPictFillRect) {
      if (at >= size) return;
      Fill(*gWorld, mapY(r.top), mapX(r.left), mapY(r.bottom), mapX(r.right), data[at++]);
    } else if (opcode == kQbPictPixels) {
      const long w = Width(r), h = Height(r);
      const unsigned long long count =
          static_cast<unsigned long long>(w > 0 ? w : 0) * static_cast<unsigned long long>(h > 0 ? h : 0);
      if (w <= 0 || h <= 0 || count > size - at) return;
      for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
          Fill(*gWorld, mapY(r.top + y), mapX(r.left + x), mapY(r.top + y + 1),
               mapX(r.left + x + 1), data[at + static_cast<size_t>(y * w + x)]);
      at += static_cast<size_t>(w * h);
    } else {
      return;  // an unknown record ends the drawing
    }
  }
}

QbPixMap* qb_GetWorldPixMap(QbWorldRef world) { return world != nullptr ? &world->pixMap : nullptr; }

bool qb_LockPixels(QbPixMap* pixels) { return pixels != nullptr; }

void qb_UnlockPixels(QbPixMap* /*pixels*/) {}

char* qb_GetPixBaseAddr(QbPixMap* pixels) { return pixels != nullptr ? pixels->baseAddr : nullptr; }

void qb_CopyBits(const QbPixMap* source, QbPixMap* destination, const QbRect* sourceRect,
                 const QbRect* destinationRect, int16_t /*mode*/) {
  // Same-size copies between pixel maps of this run-time; a copy onto itself changes nothing.
  if (source == nullptr || destination == nullptr || source == destination ||
      sourceRect == nullptr || destinationRect == nullptr)
    return;
  const int w = std::min(Width(*sourceRect), Width(*destinationRect));
  const int h = std::min(Height(*sourceRect), Height(*destinationRect));
  const int srcRow = source->rowBytes & 0x7FFF, dstRow = destination->rowBytes & 0x7FFF;
  for (int y = 0; y < h; ++y) {
    const int sy = sourceRect->top + y - source->bounds.top;
    const int dy = destinationRect->top + y - destination->bounds.top;
    if (sy < 0 || dy < 0 || sy >= Height(source->bounds) || dy >= Height(destination->bounds)) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = sourceRect->left + x - source->bounds.left;
      const int dx = destinationRect->left + x - destination->bounds.left;
      if (sx < 0 || dx < 0 || sx >= Width(source->bounds) || dx >= Width(destination->bounds)) continue;
      destination->baseAddr[dy * dstRow + dx] = source->baseAddr[sy * srcRow + sx];
    }
  }
}

}  // extern "C"
