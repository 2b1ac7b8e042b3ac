#pragma once
// One batch of changes to a table's or collection's rows: deleted, reloaded and moved-from
// places name rows as they were, inserted and moved-to places as they are now. Tables and
// collections use it to tell which rows stay (and where they go), so that their cells and the
// selection follow them.

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/ui/IndexPath.hpp"

namespace kit {

struct IndexPathUpdates {
  std::set<IndexPath> deleted, inserted, reloaded;
  std::set<int> deletedSections, insertedSections, reloadedSections;
  std::vector<std::pair<IndexPath, IndexPath>> moved;

  bool empty() const {
    return deleted.empty() && inserted.empty() && reloaded.empty() && deletedSections.empty() &&
           insertedSections.empty() && reloadedSections.empty() && moved.empty();
  }

  // Where each row that stays goes: an array per section rather than a node per row, so that
  // following one change to a long list costs a pass over plain integers.
  struct RowMap {
    // For each old section, its new section, or -1 (deleted).
    std::vector<int> sections;
    // For each old section, for each of its rows, the new row in the section's new place, or -1
    // (deleted, moved, reloaded, or in a deleted or reloaded section).
    std::vector<std::vector<int>> rows;
    // The moved rows, from their old paths to their new ones.
    std::map<IndexPath, IndexPath> moved;

    // The new path of an old row; none when it does not stay.
    std::optional<IndexPath> find(const IndexPath& old) const;
  };

  // Where each row that stays goes, from the row counts per section before and after; reloaded
  // rows and the rows of reloaded sections are left out (their cells are made again). None when
  // the counts do not add up with the changes.
  std::optional<RowMap> rowMap(const std::vector<int>& oldCounts,
                               const std::vector<int>& newCounts) const;
  // The same as a map from each old path that stays to its new path.
  std::optional<std::map<IndexPath, IndexPath>> map(const std::vector<int>& oldCounts,
                                                    const std::vector<int>& newCounts) const;
};

}  // namespace kit
