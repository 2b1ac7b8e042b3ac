#pragma once
// The posts a list screen shows, newest first, kept apart from its table so that the merging and
// paging rules are tested without a window. A user's post list and a hashtag's post list keep
// one each; every change answers the row to insert, delete or reload, and the screen only moves
// its table.
//
// Paging counts what the service sent: the offset of the next page is the number of posts the
// service has delivered for this list since its first page, whatever was skipped, merged or
// inserted locally since. Each reload starts a new generation, and a reply asked for under an
// earlier generation is dropped, so a page that arrives after a refresh never lands in the new
// list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Notification.hpp"
#include "src/model/Post.hpp"

namespace tavlin {

class PostList {
 public:
  const std::vector<std::shared_ptr<Post>>& posts() const { return posts_; }
  std::size_t size() const { return posts_.size(); }
  bool empty() const { return posts_.empty(); }

  // Whether a post may be listed from a page: a lookbook post only with a lookbook that has an
  // id or at least one item. Others are logged ("skip adding a feed post") by the caller.
  static bool isListable(const Post& post);
  // The ids of the posts in `posts` that show the lookbook a "didDeleteFolioItem" notification
  // names: a lookbook post is deleted with its lookbook, so every list drops them at once.
  static std::vector<std::string> postsOfDeletedLookbook(
      const std::vector<std::shared_ptr<Post>>& posts,
      const kit::Notification& notification);
  // The same post: the same id by the same author (two unknown authors count as one).
  static bool samePost(const Post& a, const Post& b);

  // Inserts `post` at its place by time (newest first; no time counts as 0, equal times keep the
  // order they came in). None, and the log "post existed", when the list holds the same post.
  std::optional<std::size_t> add(const std::shared_ptr<Post>& post);
  // Removes the first post with this id; its former index, or none.
  std::optional<std::size_t> remove(const std::string& postID);
  // Puts `post` in place of the first listed post with its id; that index, or none.
  std::optional<std::size_t> update(const std::shared_ptr<Post>& post);
  // Replaces every post, in the order given.
  void replace(std::vector<std::shared_ptr<Post>> posts);
  bool holds(const std::string& postID) const;

  // --- Paging ---
  // Starts a new generation (a first load or a refresh) and returns it.
  std::uint64_t beginReload() { return ++generation_; }
  std::uint64_t generation() const { return generation_; }
  bool isCurrent(std::uint64_t generation) const { return generation == generation_; }
  // Counts the posts a reply of this generation delivered; `firstPage` starts the count anew.
  void countDelivered(std::size_t count, bool firstPage);
  // Where the next page starts.
  std::size_t nextOffset() const { return delivered_; }

 private:
  std::vector<std::shared_ptr<Post>> posts_;
  std::uint64_t generation_ = 0;
  std::size_t delivered_ = 0;
};

}  // namespace tavlin
