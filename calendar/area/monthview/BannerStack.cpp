/*
 * Stacks a week's banner pieces: the constructor cuts the width at the pieces' edges, then each
 * Place call raises one piece clear of those placed earlier, so the order of calls decides the
 * layout. Pieces with an area search and extend the runs of the slices they span; the others are
 * compared as rectangles.
 */
#include "area/monthview/BannerStack.h"

#include <algorithm>
#include <iterator>

BannerStack::BannerStack(const std::vector<const RWRect*>& pieces) {
  for (const RWRect* piece : pieces) {
    if (!HasArea(*piece)) continue;
    mEdges.push_back(piece->left);
    mEdges.push_back(piece->right);
  }
  std::sort(mEdges.begin(), mEdges.end());
  mEdges.erase(std::unique(mEdges.begin(), mEdges.end()), mEdges.end());
  mSlices.resize(mEdges.empty() ? 0 : mEdges.size() - 1);
  mPlaced.reserve(pieces.size());
}

// Exact only for edges the constructor saw: with edges 0, 10 and 30, a piece from 10 to 30 gets
// first 1 and last 2, so slice 1 alone.
size_t BannerStack::SliceAt(double edge) const {
  return static_cast<size_t>(std::lower_bound(mEdges.begin(), mEdges.end(), edge) - mEdges.begin());
}

namespace {

// The first run of runs (in order of their tops) that starts at or below y.
template <class RunList>
auto FirstFrom(RunList& runs, double y) {
  return std::lower_bound(runs.begin(), runs.end(), y,
                          [](const std::pair<double, double>& run, double at) { return run.first < at; });
}

}  // namespace

void BannerStack::LowestOverlappingTop(const Runs& runs, double top, double bottom, double& lowestTop, bool& found) {
  // The runs starting above the piece's bottom, from the lowest upward, while they reach below
  // its top (the runs are disjoint: an earlier one ends above a later one).
  for (auto run = FirstFrom(runs, bottom); run != runs.begin();) {
    --run;
    // Strict, so a run that ends right at the piece's top does not block it.
    if (!(top < run->second)) break;
    lowestTop = std::min(lowestTop, run->first);
    found = true;
  }
}

void BannerStack::AddRun(Runs& runs, double top, double bottom) {
  auto first = FirstFrom(runs, top);
  // The run before may reach top though it starts above it. With runs (0, 10) and (20, 30), adding
  // 10 to 20 touches both and leaves (0, 30).
  if (first != runs.begin() && std::prev(first)->second >= top) --first;
  auto last = first;
  while (last != runs.end() && last->first <= bottom) {
    top = std::min(top, last->first);
    bottom = std::max(bottom, last->second);
    ++last;
  }
  // The runs it touches become one.
  if (first == last) {
    runs.insert(first, {top, bottom});
    return;
  }
  *first = {top, bottom};
  runs.erase(first + 1, last);
}

void BannerStack::Place(RWRect& piece) {
  const bool hasArea = HasArea(piece);
  const double height = piece.bottom - piece.top;
  const size_t first = hasArea ? SliceAt(piece.left) : 0;
  const size_t last = hasArea ? SliceAt(piece.right) : 0;
  double top = piece.top;
  double bottom = piece.bottom;
  for (;;) {
    double lowestTop = bottom;
    bool found = false;
    const RWRect at{top, piece.left, bottom, piece.right};
    if (hasArea) {
      for (size_t slice = first; slice < last; ++slice) LowestOverlappingTop(mSlices[slice], top, bottom, lowestTop, found);
      for (const RWRect& other : mPlacedWithout) {
        if (!at.Overlaps(other)) continue;
        lowestTop = std::min(lowestTop, other.top);
        found = true;
      }
    } else {
      // The slices know nothing of pieces without an area, and this piece has no slices, so it is
      // checked against every placed piece.
      for (const RWRect& other : mPlaced) {
        if (!at.Overlaps(other)) continue;
        lowestTop = std::min(lowestTop, other.top);
        found = true;
      }
    }
    if (!found) break;
    // A piece at 90 to 100 over a run from 40 to 100 moves to 30 to 40, then is checked again
    // there.
    bottom = lowestTop;
    top = lowestTop - height;
  }
  piece.top = top;
  piece.bottom = bottom;
  mPlaced.push_back(piece);
  if (!hasArea) {
    mPlacedWithout.push_back(piece);
    return;
  }
  for (size_t slice = first; slice < last; ++slice) AddRun(mSlices[slice], top, bottom);
}
