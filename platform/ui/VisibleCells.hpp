#pragma once
// The cells a table or collection shows, by index path. TableView and CollectionView keep theirs
// here so that looking cells up, letting them leave view and carrying them to new places after a
// batch of changes work the same way in both.

#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/IndexPath.hpp"

namespace kit {

template <class Cell>
class VisibleCells {
 public:
  using Map = std::map<IndexPath, std::shared_ptr<Cell>>;

  // The cell shown at the path; none for a path out of view.
  std::shared_ptr<Cell> cellAt(const IndexPath& path) const {
    const auto found = cells_.find(path);
    return found == cells_.end() ? nullptr : found->second;
  }
  std::optional<IndexPath> pathOf(const Cell& cell) const {
    for (const auto& [path, shown] : cells_) {
      if (shown.get() == &cell)
        return path;
    }
    return std::nullopt;
  }
  std::vector<std::shared_ptr<Cell>> cells() const {
    std::vector<std::shared_ptr<Cell>> all;
    for (const auto& [path, cell] : cells_)
      all.push_back(cell);
    return all;
  }
  std::vector<IndexPath> paths() const {
    std::vector<IndexPath> all;
    for (const auto& [path, cell] : cells_)
      all.push_back(path);
    return all;
  }

  // Every cell, leaving none shown.
  Map takeAll() {
    Map all = std::move(cells_);
    cells_.clear();
    return all;
  }
  // Cells at paths `keep` rejects leave view, each handed to `leave` once it is out of the map
  // (which may then reuse it).
  template <class Keep, class Leave>
  void dropUnless(Keep keep, Leave leave) {
    std::vector<std::pair<IndexPath, std::shared_ptr<Cell>>> leaving;
    for (const auto& entry : cells_) {
      if (!keep(entry.first))
        leaving.push_back(entry);
    }
    for (const auto& [path, cell] : leaving) {
      cells_.erase(path);
      leave(path, cell);
    }
  }
  // After a batch of changes: cells of rows that stay move to their new paths, the others are
  // handed to `leave`.
  template <class Leave>
  void follow(const std::map<IndexPath, IndexPath>& moves, Leave leave) {
    follow(
        [&moves](const IndexPath& path) -> std::optional<IndexPath> {
          const auto moved = moves.find(path);
          if (moved == moves.end())
            return std::nullopt;
          return moved->second;
        },
        leave);
  }
  // The same, with `where` giving the new path of a row that stays and none for one that goes.
  template <class Where, class Leave>
  requires std::is_invocable_r_v < std::optional<IndexPath>, Where,
  const IndexPath& > void follow(Where where, Leave leave) {
    for (const auto& [path, cell] : takeAll()) {
      if (const std::optional<IndexPath> moved = where(path))
        cells_[*moved] = cell;
      else
        leave(path, cell);
    }
  }

  bool contains(const IndexPath& path) const { return cells_.contains(path); }
  typename Map::iterator find(const IndexPath& path) { return cells_.find(path); }
  typename Map::iterator begin() { return cells_.begin(); }
  typename Map::iterator end() { return cells_.end(); }
  std::shared_ptr<Cell>& operator[](const IndexPath& path) { return cells_[path]; }
  const std::shared_ptr<Cell>& at(const IndexPath& path) const { return cells_.at(path); }

 private:
  Map cells_;
};

}  // namespace kit
