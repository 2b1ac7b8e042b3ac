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

  // Where each row that stays goes, from the row counts per section before and after; reloaded
  // rows and the rows of reloaded sections are left out (their cells are made again). None when
  // the counts do not add up with the changes.
  std::optional<std::map<IndexPath, IndexPath>> map(const std::vector<int>& oldCounts,
                                                    const std::vector<int>& newCounts) const;
};

}  // namespace kit
