#include "platform/ui/IndexPathUpdates.hpp"

namespace kit {

std::optional<IndexPath> IndexPathUpdates::RowMap::find(const IndexPath& old) const {
  if (const auto found = moved.find(old); found != moved.end())
    return found->second;
  if (old.section < 0 || old.section >= static_cast<int>(sections.size()) || old.row < 0)
    return std::nullopt;
  const auto section = static_cast<std::size_t>(old.section);
  if (sections[section] < 0 || old.row >= static_cast<int>(rows[section].size()))
    return std::nullopt;
  const int row = rows[section][static_cast<std::size_t>(old.row)];
  if (row < 0)
    return std::nullopt;
  return IndexPath{sections[section], row};
}

std::optional<IndexPathUpdates::RowMap> IndexPathUpdates::rowMap(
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
  // Whether a row is in one of the (few) paths of `paths`, walking the set along with the rows
  // of a section in order rather than looking each row up.
  struct Walk {
    std::set<IndexPath>::const_iterator at, end;
    bool holds(const IndexPath& path) {
      while (at != end && *at < path)
        ++at;
      return at != end && *at == path;
    }
  };
  const auto walk = [](const std::set<IndexPath>& paths, int section) {
    return Walk{paths.lower_bound(IndexPath{section, 0}), paths.end()};
  };

  RowMap result;
  result.sections.assign(oldCounts.size(), -1);
  result.rows.resize(oldCounts.size());
  for (std::size_t i = 0; i < staying.size(); ++i) {
    const int os = staying[i], ns = slots[i];
    result.sections[static_cast<std::size_t>(os)] = ns;
    const int oldCount = oldCounts[static_cast<std::size_t>(os)];
    const int newCount = newCounts[static_cast<std::size_t>(ns)];
    // A reloaded section may come back with any number of rows.
    if (reloadedSections.contains(os))
      continue;
    // The old rows that stay, in order, take the new rows that were not inserted, in order.
    std::vector<int>& rows = result.rows[static_cast<std::size_t>(os)];
    rows.assign(static_cast<std::size_t>(oldCount), -1);
    Walk deletedRows = walk(deleted, os), movedRows = walk(movedFrom, os),
         reloadedRows = walk(reloaded, os);
    Walk insertedRows = walk(inserted, ns), arrivedRows = walk(movedTo, ns);
    int slot = 0;
    const auto nextSlot = [&] {
      while (slot < newCount &&
             (insertedRows.holds(IndexPath{ns, slot}) || arrivedRows.holds(IndexPath{ns, slot})))
        ++slot;
      return slot;
    };
    for (int r = 0; r < oldCount; ++r) {
      const IndexPath path{os, r};
      // Both tests run for every row, so that each walk passes every path of its section.
      const bool gone = deletedRows.holds(path);
      const bool away = movedRows.holds(path);
      if (gone || away)
        continue;
      if (nextSlot() >= newCount)
        return std::nullopt;
      if (!reloadedRows.holds(path))
        rows[static_cast<std::size_t>(r)] = slot;
      ++slot;
    }
    if (nextSlot() != newCount)
      return std::nullopt;
  }
  for (const auto& [from, to] : moved) {
    const bool fromValid = from.section >= 0 && from.section < static_cast<int>(oldCounts.size()) &&
                           from.row >= 0 &&
                           from.row < oldCounts[static_cast<std::size_t>(from.section)];
    const bool toValid = to.section >= 0 && to.section < static_cast<int>(newCounts.size()) &&
                         to.row >= 0 && to.row < newCounts[static_cast<std::size_t>(to.section)];
    if (!fromValid || !toValid)
      return std::nullopt;
    result.moved[from] = to;
  }
  return result;
}

std::optional<std::map<IndexPath, IndexPath>> IndexPathUpdates::map(
    const std::vector<int>& oldCounts,
    const std::vector<int>& newCounts) const {
  const auto rows = rowMap(oldCounts, newCounts);
  if (!rows)
    return std::nullopt;
  std::map<IndexPath, IndexPath> result;
  for (std::size_t s = 0; s < rows->rows.size(); ++s) {
    for (std::size_t r = 0; r < rows->rows[s].size(); ++r) {
      if (rows->rows[s][r] >= 0)
        result[IndexPath{static_cast<int>(s), static_cast<int>(r)}] =
            IndexPath{rows->sections[s], rows->rows[s][r]};
    }
  }
  for (const auto& [from, to] : rows->moved)
    result[from] = to;
  return result;
}

}  // namespace kit
