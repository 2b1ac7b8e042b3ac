#pragma once
// Helpers on the app's ordered lists: where a new element goes in a sorted list, and moving an
// element when the user drags it to another place.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kelbrin {

// The index at which `newElement` keeps `array` (sorted by `isOrderedBefore`) sorted: after every
// element it is not ordered before, so equal elements keep the order they arrived in. Binary
// search: O(log n) calls of `isOrderedBefore(a, b)`, which says whether a goes before b.
template <class T, class Compare>
std::size_t insertionIndexOf(const std::vector<T>& array,
                             const T& newElement,
                             Compare isOrderedBefore) {
  const auto at = std::upper_bound(array.begin(), array.end(), newElement, isOrderedBefore);
  return static_cast<std::size_t>(at - array.begin());
}

// Moves the element at `from` so that it ends up at index `to`, the others keeping their order.
// An index outside the array changes nothing; returns whether anything moved.
template <class T>
bool rearrange(std::vector<T>& array, std::size_t from, std::size_t to) {
  if (from >= array.size() || to >= array.size() || from == to)
    return false;
  const auto first = array.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
  return true;
}

}  // namespace kelbrin
