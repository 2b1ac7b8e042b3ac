#pragma once
// The comments on one item, oldest first (a comment without a time counts as the oldest). The
// same comment (same identifier, same author) is listed once. The item screen's comments page
// reads it; the list grows, and is listed anew when the service is asked again after a block.

#include <memory>
#include <optional>
#include <vector>

namespace tavlin {

class Comment;

class ClothItemComments {
 public:
  // Where the comment went in; none when it was already listed (or is null).
  std::optional<std::size_t> add(const std::shared_ptr<Comment>& comment);
  // Forgets every comment.
  void clear() { comments_.clear(); }
  const std::vector<std::shared_ptr<Comment>>& all() const { return comments_; }
  std::size_t size() const { return comments_.size(); }

 private:
  std::vector<std::shared_ptr<Comment>> comments_;
};

}  // namespace tavlin
