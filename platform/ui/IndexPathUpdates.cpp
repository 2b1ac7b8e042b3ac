#include "platform/ui/IndexPathUpdates.hpp"

namespace kit {

std::optional<std::map<IndexPath, IndexPath>> IndexPathUpdates::map(
    const std::vector<int>& oldCounts,
    const std::vector<int>& newCounts) const {
  // Old sections that stay map, in order, to the new sections that were not inserted.
  std::vector<int> staying, slots;
  for (int s = 0; s < static_cast<int>(oldCounts.size()); ++s) {
    if (!deletedSections.contains(s))
      staying.push_back(s);
  }
  for (int s = 0; s < static_cast<int>(newCounts.size()); ++s) {
    if (!insertedSections.contains(s))
      slots.push_back(s);
  }
  if (staying.size() != slots.size())
    return std::nullopt;

  std::set<IndexPath> movedFrom, movedTo;
  for (const auto& [from, to] : moved) {
    movedFrom.insert(from);
    movedTo.insert(to);
  }
  std::map<IndexPath, IndexPath> result;
  for (std::size_t i = 0; i < staying.size(); ++i) {
    const int os = staying[i], ns = slots[i];
    // A reloaded section may come back with any number of rows.
    if (reloadedSections.contains(os))
      continue;
    std::vector<int> stayingRows, rowSlots;
    for (int r = 0; r < oldCounts[static_cast<std::size_t>(os)]; ++r) {
      const IndexPath path{os, r};
      if (!deleted.contains(path) && !movedFrom.contains(path))
        stayingRows.push_back(r);
    }
    for (int r = 0; r < newCounts[static_cast<std::size_t>(ns)]; ++r) {
      const IndexPath path{ns, r};
      if (!inserted.contains(path) && !movedTo.contains(path))
        rowSlots.push_back(r);
    }
    if (stayingRows.size() != rowSlots.size())
      return std::nullopt;
    for (std::size_t k = 0; k < stayingRows.size(); ++k) {
      const IndexPath from{os, stayingRows[k]};
      if (!reloaded.contains(from))
        result[from] = IndexPath{ns, rowSlots[k]};
    }
  }
  for (const auto& [from, to] : moved) {
    const bool fromValid = from.section >= 0 && from.section < static_cast<int>(oldCounts.size()) &&
                           from.row >= 0 &&
                           from.row < oldCounts[static_cast<std::size_t>(from.section)];
    const bool toValid = to.section >= 0 && to.section < static_cast<int>(newCounts.size()) &&
                         to.row >= 0 && to.row < newCounts[static_cast<std::size_t>(to.section)];
    if (!fromValid || !toValid)
      return std::nullopt;
    result[from] = to;
  }
  return result;
}

}  // namespace kit
