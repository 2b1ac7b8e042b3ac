/*
 * Keeps one item's comments in a vector sorted by time. `add` rejects a null comment and any
 * comment with the same identifier and author, then inserts it with a binary search. It returns
 * the position so the caller can insert the matching table row.
 */
#include "src/discovery/ClothItemComments.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "src/model/Comment.hpp"

namespace tavlin {

std::optional<std::size_t> ClothItemComments::add(const std::shared_ptr<Comment>& comment) {
  if (!comment)
    return std::nullopt;
  const bool listed = std::any_of(comments_.begin(), comments_.end(), [&](const auto& existing) {
    return existing->id == comment->id && existing->byUserID == comment->byUserID;
  });
  if (listed) {
    kelbrin::Log::log("comment already existed...", kelbrin::Log::Level::warning,
                      "add(comment:)");
    return std::nullopt;
  }
  // After every comment of the same time, so that equal times keep their arrival order.
  const double time = comment->timestamp.value_or(0);
  // `upper_bound` places a comment after every comment with an equal time, and a missing time
  // counts as 0. With times 5, 5, 9, a new 5 lands at index 2.
  const auto at = std::upper_bound(
      comments_.begin(), comments_.end(), time,
      [](double t, const std::shared_ptr<Comment>& c) { return t < c->timestamp.value_or(0); });
  const auto index = static_cast<std::size_t>(at - comments_.begin());
  comments_.insert(at, comment);
  return index;
}

}  // namespace tavlin
