#pragma once
// The posts of the home screen's posts table, newest first by timestamp (a post without one
// counts as the oldest). It starts empty and holds only what the composer hands it while the app
// runs; each change answers with the row it touched, so the table can animate just that row.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/model/Post.hpp"

namespace tavlin {

class FeedPostList {
 public:
  const std::vector<std::shared_ptr<Post>>& posts() const { return posts_; }
  std::size_t size() const { return posts_.size(); }

  // Inserts the post in timestamp order (after posts of the same time) and returns its row. A
  // post already listed, the same identifier by the same author (two without author count as the
  // same), is not inserted again: none.
  std::optional<std::size_t> add(const std::shared_ptr<Post>& post);
  // The row of the first post with this identifier.
  std::optional<std::size_t> indexOf(const std::string& postID) const;
  // Removes the first post with this identifier; its row, or none when it is not listed.
  std::optional<std::size_t> remove(const std::string& postID);
  // Puts `post` in place of the first listed post with its identifier; its row, or none.
  std::optional<std::size_t> replace(const std::shared_ptr<Post>& post);

 private:
  std::vector<std::shared_ptr<Post>> posts_;
};

}  // namespace tavlin
