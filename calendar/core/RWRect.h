// RWRect: a rectangle of four doubles (top, left, bottom, right), the geometry of all drawing,
// with the moves and tests the drawing code makes on it, and its rounding into the host's
// rectangle and into a Windows RECT.
#pragma once

#include <cstdint>

#include "core/SharedFunctions.h"

struct RWRect {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;

  // Moved down by dy and right by dx.
  RWRect Moved(double dy, double dx) const { return RWRect{top + dy, left + dx, bottom + dy, right + dx}; }
  // Moved inwards by `by` on every side (outwards for a negative `by`).
  RWRect Inset(double by) const { return RWRect{top + by, left + by, bottom - by, right - by}; }
  // Whether the point lies in the rectangle, its edges included.
  bool Contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  // Whether the two rectangles share more than an edge.
  bool Overlaps(const RWRect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }

  // Four int16 in the same order (top, left, bottom, right), each rounded, truncated to 16 bits.
  void ToShortRect(int16_t out[4]) const {
    out[0] = Narrow16(top);
    out[1] = Narrow16(left);
    out[2] = Narrow16(bottom);
    out[3] = Narrow16(right);
  }

  // Any RECT-shaped record with int32 members left, top, right, bottom.
  template <class RectT>
  void ToRECT(RectT& out) const {
    out.left = Narrow32(left);
    out.top = Narrow32(top);
    out.right = Narrow32(right);
    out.bottom = Narrow32(bottom);
  }

 private:
  // Rounded, then cut to the target width (values beyond the 64-bit range become 0).
  static int64_t Rounded(double x) {
    const double r = RoundCoordinate(x);
    return (r > -9.2e18 && r < 9.2e18) ? static_cast<int64_t>(r) : 0;
  }
  static int16_t Narrow16(double x) { return static_cast<int16_t>(static_cast<uint16_t>(Rounded(x))); }
  static int32_t Narrow32(double x) { return static_cast<int32_t>(static_cast<uint32_t>(Rounded(x))); }
};
