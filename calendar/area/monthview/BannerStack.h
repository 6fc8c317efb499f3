// BannerStack: the banner pieces of one week stacked from the band bottom upward. Each piece,
// laid out on the band bottom, moves up to the lowest place where it overlaps (strictly, on both
// axes) none of the pieces placed before it: the place that moving it just above every earlier
// piece it covers, looked at from the lowest top upward, would give.
//
// The lowest free place is either where the piece sits or the top of an earlier piece, and it
// is found without looking at every earlier piece: the left and right edges of the week's
// pieces cut the band into slices, two pieces with a width overlap across when they share a
// slice, and each slice keeps the heights its pieces cover as runs merged where they touch.
// While the piece overlaps runs of its slices it jumps to the highest top among them (no place
// below that top is free), so a full column costs one jump. Pieces without a width or a height
// (hidden columns, a band too narrow for the marks) overlap by the plain rectangle test.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/RWRect.h"

class BannerStack {
 public:
  // The pieces of the week, all laid out; their edges make the slices.
  explicit BannerStack(const std::vector<const RWRect*>& pieces);

  // Moves the piece up to its place among the pieces placed before it and keeps it there.
  void Place(RWRect& piece);

 private:
  // The heights covered, as (top, bottom), disjoint and in order. Kept in one block: a slice of a
  // crowded week holds a hundred runs or more, and a piece is placed mostly at the top.
  using Runs = std::vector<std::pair<double, double>>;

  static bool HasArea(const RWRect& r) { return r.left < r.right && r.top < r.bottom; }
  size_t SliceAt(double edge) const;
  // The smallest top among the runs of the slice that overlap top..bottom; `found` when one does.
  static void LowestOverlappingTop(const Runs& runs, double top, double bottom, double& lowestTop, bool& found);
  static void AddRun(Runs& runs, double top, double bottom);

  std::vector<double> mEdges;           // sorted, without repeats
  std::vector<Runs> mSlices;            // slice i: from mEdges[i] to mEdges[i + 1]
  std::vector<RWRect> mPlaced;          // every piece placed, for the pieces without an area
  std::vector<RWRect> mPlacedWithout;   // the placed pieces without an area
};
