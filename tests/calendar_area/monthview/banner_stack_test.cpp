// The stacking of one week's banner pieces: each piece, laid out on the band bottom, ends where
// repeated scans of the earlier pieces, moving it just above any it overlaps, leave it. Checked
// on small weeks written out and on random weeks against those scans, with pieces of several
// heights, pieces without a width (hidden columns) or with their marks crossing (narrow
// columns), and pieces without a height.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "area/monthview/BannerStack.h"

namespace {

constexpr double kBandBottom = 500;

// A piece on the band bottom from left to right, `height` high.
RWRect OnBand(double left, double right, double height) { return RWRect{kBandBottom - height, left, kBandBottom, right}; }

// The plain rule: scan the earlier pieces again and again, moving the piece up by (piece bottom
// - other top) whenever it overlaps one, until a scan moves nothing.
std::vector<RWRect> Scanned(const std::vector<RWRect>& laidOut) {
  std::vector<RWRect> placed;
  for (RWRect piece : laidOut) {
    for (bool moved = true; moved;) {
      moved = false;
      for (const RWRect& other : placed) {
        if (!piece.Overlaps(other)) continue;
        const double by = piece.bottom - other.top;
        piece.top -= by;
        piece.bottom -= by;
        moved = true;
      }
    }
    placed.push_back(piece);
  }
  return placed;
}

std::vector<RWRect> Stacked(std::vector<RWRect> pieces) {
  std::vector<const RWRect*> all;
  for (const RWRect& piece : pieces) all.push_back(&piece);
  BannerStack stack(all);
  for (RWRect& piece : pieces) stack.Place(piece);
  return pieces;
}

void ExpectSame(const std::vector<RWRect>& got, const std::vector<RWRect>& expected, const char* what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].top, expected[i].top) << what << ", piece " << i;
    EXPECT_EQ(got[i].bottom, expected[i].bottom) << what << ", piece " << i;
    EXPECT_EQ(got[i].left, expected[i].left) << what << ", piece " << i;
    EXPECT_EQ(got[i].right, expected[i].right) << what << ", piece " << i;
  }
}

struct Case {
  const char* what;
  std::vector<RWRect> pieces;
  std::vector<double> tops;  // where each piece ends
};

TEST(BannerStack, Weeks) {
  const Case cases[] = {
      {"columns 1-3, 2-4 and 5-7: the third rests on the band bottom",
       {OnBand(0, 300, 16), OnBand(100, 400, 16), OnBand(400, 700, 16)},
       {484, 468, 484}},
      {"touching edges do not overlap", {OnBand(0, 100, 16), OnBand(100, 200, 16)}, {484, 484}},
      {"a gap left below a wide piece takes a later narrow one",
       {OnBand(0, 100, 16), OnBand(0, 200, 16), OnBand(100, 200, 16)},
       {484, 468, 484}},
      {"a gap too low for a taller piece is passed over, a short one fills it",
       {OnBand(0, 100, 16), OnBand(100, 200, 10), OnBand(0, 200, 16), OnBand(100, 200, 12), OnBand(100, 200, 6)},
       {484, 490, 468, 456, 484}},
      {"pieces of different slices interleaving in one column",
       {OnBand(0, 100, 16), OnBand(50, 150, 16), OnBand(0, 100, 16), OnBand(50, 150, 16), OnBand(25, 75, 16)},
       {484, 468, 452, 436, 420}},
      {"a piece without a width inside another moves above it; two without a width do not overlap",
       {OnBand(0, 300, 16), OnBand(150, 150, 16), OnBand(150, 150, 16)},
       {484, 468, 468}},
      {"a piece without a width on another's edge overlaps nothing", {OnBand(0, 300, 16), OnBand(300, 300, 16)}, {484, 484}},
      {"a piece whose marks cross (right before left) overlaps what spans it",
       {OnBand(0, 300, 16), OnBand(104, 98, 16), OnBand(90, 110, 16), OnBand(100, 101, 16)},
       {484, 468, 452, 468}},
      {"a piece without a height is a point the others step over",
       {RWRect{490, 0, 490, 300}, OnBand(0, 100, 16), OnBand(200, 300, 10)},
       {490, 474, 490}},
  };
  for (const Case& c : cases) {
    ExpectSame(Stacked(c.pieces), Scanned(c.pieces), c.what);
    const std::vector<RWRect> got = Stacked(c.pieces);
    ASSERT_EQ(got.size(), c.tops.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].top, c.tops[i]) << c.what << ", piece " << i;
  }
}

TEST(BannerStack, RandomWeeksEndWhereRepeatedScansLeaveThem) {
  uint32_t seed = 20210501;
  auto next = [&seed](uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  const double heights[] = {16, 16, 16, 18, 21, 0};
  for (int week = 0; week < 300; ++week) {
    // Columns 100 wide, some hidden (no width); marks 4 in at a start and 2 at an end, wider
    // than a column when the columns are narrow.
    const double width = week % 5 == 0 ? 5 : 100;
    std::vector<RWRect> pieces;
    const int count = 1 + static_cast<int>(next(week % 3 == 0 ? 200 : 25));
    for (int i = 0; i < count; ++i) {
      const int first = static_cast<int>(next(7));
      const int last = std::min(6, first + static_cast<int>(next(4)));
      const bool hidden = week % 7 == 0 && first == last && next(3) == 0;
      double left = first * width + (next(2) != 0 ? 4 : 0);
      double right = (last + 1) * width - (next(2) != 0 ? 2 : 0);
      if (hidden) left = right = first * width;
      const double height = heights[next(week % 11 == 0 ? 6 : 5)];
      pieces.push_back(OnBand(left, right, height));
    }
    ExpectSame(Stacked(pieces), Scanned(pieces), "random week");
    if (HasFailure()) {
      ADD_FAILURE() << "week " << week;
      return;
    }
  }
}

}  // namespace
