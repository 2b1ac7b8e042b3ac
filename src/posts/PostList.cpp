/*
 * Keeps a list's posts ordered newest first. It adds, removes and replaces posts and returns the
 * index it touched, or none when nothing changed. It also holds the filters lists apply to posts
 * and a running count of posts delivered by pages.
 */
#include "src/posts/PostList.hpp"

#include <algorithm>

#include "kelbrin/ArrayHelpers.hpp"
#include "kelbrin/Log.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

bool PostList::isListable(const Post& post) {
  if (post.postType != PostType::folio)
    return true;
  // A non-lookbook post is always listable. A lookbook post needs a folio that has an id or at
  // least one cloth item.
  return post.folio && (!post.folio->id.empty() || !post.folio->clothItems.empty());
}

std::vector<std::string> PostList::postsOfDeletedLookbook(
    const std::vector<std::shared_ptr<Post>>& posts,
    const kit::Notification& notification) {
  std::vector<std::string> found;
  const auto lookbook = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  // When the notice carries no lookbook, or one with an empty id, nothing is found.
  if (!lookbook || lookbook->id.empty())
    return found;
  for (const auto& post : posts)
    if (post && post->postType == PostType::folio && post->folio && post->folio->id == lookbook->id)
      found.push_back(post->id);
  return found;
}

bool PostList::samePost(const Post& a, const Post& b) {
  // Compares id and author; only `add` uses it, while remove, update and holds match by id alone.
  return a.id == b.id && a.byUserID == b.byUserID;
}

std::optional<std::size_t> PostList::add(const std::shared_ptr<Post>& post) {
  if (!post)
    return std::nullopt;
  for (const auto& listed : posts_) {
    if (samePost(*listed, *post)) {
      kelbrin::Log::log("post existed", kelbrin::Log::Level::warning, "add(feedPost:)");
      return std::nullopt;
    }
  }
  // Newest first, with a missing timestamp counted as 0, so undated posts go after dated ones.
  // Example: timestamps [30, 20, 10] and a new post at 25 give the index between 30 and 20.
  const auto index = kelbrin::insertionIndexOf(
      posts_, post, [](const std::shared_ptr<Post>& a, const std::shared_ptr<Post>& b) {
        return a->timestamp.value_or(0) > b->timestamp.value_or(0);
      });
  posts_.insert(posts_.begin() + static_cast<std::ptrdiff_t>(index), post);
  return index;
}

std::optional<std::size_t> PostList::remove(const std::string& postID) {
  const auto at = std::find_if(posts_.begin(), posts_.end(),
                               [&](const auto& listed) { return listed->id == postID; });
  if (at == posts_.end())
    return std::nullopt;
  // The index is taken before the erase, which invalidates `at`.
  const auto index = static_cast<std::size_t>(at - posts_.begin());
  posts_.erase(at);
  return index;
}

std::optional<std::size_t> PostList::update(const std::shared_ptr<Post>& post) {
  if (!post)
    return std::nullopt;
  const auto at = std::find_if(posts_.begin(), posts_.end(),
                               [&](const auto& listed) { return listed->id == post->id; });
  if (at == posts_.end())
    return std::nullopt;
  *at = post;
  return static_cast<std::size_t>(at - posts_.begin());
}

void PostList::replace(std::vector<std::shared_ptr<Post>> posts) {
  posts_ = std::move(posts);
}

bool PostList::holds(const std::string& postID) const {
  return std::any_of(posts_.begin(), posts_.end(),
                     [&](const auto& listed) { return listed->id == postID; });
}

void PostList::countDelivered(std::size_t count, bool firstPage) {
  // A first page restarts the count; later pages add to it. Example: a first page of 20 gives 20,
  // a next page of 15 gives 35, and a first page of 10 gives 10.
  delivered_ = firstPage ? count : delivered_ + count;
}

}  // namespace tavlin
