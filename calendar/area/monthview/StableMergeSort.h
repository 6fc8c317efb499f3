// StableMergeSort: a bottom-up merge sort for comparisons that are no strict weak order (the
// engine's date-time comparison across zones is not one). Each merge step only compares two
// elements and copies one, so whatever the comparison answers the sort stays inside the range,
// ends after log2(n) passes and keeps equal elements in their order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T, class Less>
void StableMergeSort(std::vector<T>& items, Less less) {
  const size_t n = items.size();
  if (n < 2) return;
  std::vector<T> merged(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t low = 0; low < n; low += 2 * width) {
      const size_t middle = std::min(low + width, n);
      const size_t high = std::min(low + 2 * width, n);
      size_t left = low, right = middle, out = low;
      // The right element goes first only when it is strictly less: equal ones keep their order.
      while (left < middle && right < high)
        merged[out++] = less(items[right], items[left]) ? std::move(items[right++]) : std::move(items[left++]);
      while (left < middle) merged[out++] = std::move(items[left++]);
      while (right < high) merged[out++] = std::move(items[right++]);
    }
    items.swap(merged);
  }
}
