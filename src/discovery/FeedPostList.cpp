/*
 * Keeps the posts vector sorted newest first by finding each post's insertion point with a
 * comparator; removals and replacements act on the first post whose identifier matches.
 */
#include "src/discovery/FeedPostList.hpp"

#include <algorithm>

#include "kelbrin/ArrayHelpers.hpp"

namespace tavlin {

std::optional<std::size_t> FeedPostList::add(const std::shared_ptr<Post>& post) {
  if (!post) return std::nullopt;
  // A duplicate needs both the identifier and the author identifier to match, so the same
  // identifier by another author is still inserted.
  const bool listed = std::any_of(posts_.begin(), posts_.end(), [&](const auto& shown) {
    return shown->id == post->id && shown->byUserID == post->byUserID;
  });
  if (listed) return std::nullopt;
  const auto index = kelbrin::insertionIndexOf(
      posts_, post, [](const std::shared_ptr<Post>& a, const std::shared_ptr<Post>& b) {
        // True when a is newer than b. A missing timestamp reads as 0, so timestamps 30, 20 and
        // none sort in that order.
        return b->timestamp.value_or(0) < a->timestamp.value_or(0);
      });
  posts_.insert(posts_.begin() + static_cast<std::ptrdiff_t>(index), post);
  return index;
}

std::optional<std::size_t> FeedPostList::indexOf(const std::string& postID) const {
  const auto found = std::find_if(posts_.begin(), posts_.end(),
                                  [&](const auto& post) { return post->id == postID; });
  if (found == posts_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - posts_.begin());
}

std::optional<std::size_t> FeedPostList::remove(const std::string& postID) {
  const auto index = indexOf(postID);
  if (index) posts_.erase(posts_.begin() + static_cast<std::ptrdiff_t>(*index));
  return index;
}

std::optional<std::size_t> FeedPostList::replace(const std::shared_ptr<Post>& post) {
  if (!post) return std::nullopt;
  const auto index = indexOf(post->id);
  if (index) posts_[*index] = post;
  return index;
}

}  // namespace tavlin
