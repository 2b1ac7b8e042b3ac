#pragma once
// The place of a row in a table or of an item in a collection: a section and a row (or item)
// within it. Ordered section first. Written with designated initialisers:
// `IndexPath{.section = 0, .row = 3}`.

#include <compare>
#include <cstddef>
#include <functional>

namespace kit {

struct IndexPath {
  int section = 0;
  int row = 0;

  // Collections call the row an item.
  int item() const { return row; }
  static IndexPath forItem(int item, int section) { return {section, item}; }
  static IndexPath forRow(int row, int section) { return {section, row}; }

  auto operator<=>(const IndexPath&) const = default;
};

}  // namespace kit

template <>
struct std::hash<kit::IndexPath> {
  std::size_t operator()(const kit::IndexPath& path) const noexcept {
    return std::hash<long long>()((static_cast<long long>(path.section) << 32) ^
                                  static_cast<unsigned>(path.row));
  }
};
