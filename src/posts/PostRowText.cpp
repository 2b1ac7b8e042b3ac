#include "src/posts/PostRowText.hpp"

#include <cmath>

#include "platform/foundation/Text.hpp"
#include "src/model/Comment.hpp"
#include "src/ui/Hashtags.hpp"

namespace tavlin {

std::string postLikeText(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " like" : " likes");
}

std::optional<VoteShares> postVoteShares(const Post& post) {
  if (post.reviewStatus == ReviewStatus::undetermined)
    return std::nullopt;
  const std::int64_t total = post.passCount + post.dazzoCount;
  // Counts can come back as 0/0 (or negative from a bad reply): no shares rather than a division
  // by zero.
  if (post.passCount < 0 || post.dazzoCount < 0 || total <= 0)
    return std::nullopt;
  VoteShares shares;
  shares.passFraction = static_cast<double>(post.passCount) / static_cast<double>(total);
  shares.dazzoFraction = static_cast<double>(post.dazzoCount) / static_cast<double>(total);
  shares.passPercent = static_cast<int>(std::round(shares.passFraction * 100));
  shares.dazzoPercent = 100 - shares.passPercent;
  return shares;
}

std::pair<std::string, std::string> postCommentLines(const Post& post) {
  const auto text = [](const std::shared_ptr<Comment>& comment) {
    return comment && comment->caption ? *comment->caption : std::string();
  };
  const auto& comments = post.comments;
  if (comments.empty())
    return {};
  if (comments.size() == 1)
    return {text(comments.front()), std::string()};
  return {text(comments[comments.size() - 2]), text(comments.back())};
}

std::vector<CaptionHashtag> captionHashtags(const std::string& caption) {
  std::vector<CaptionHashtag> found;
  for (auto& tag : Hashtags::hashtags(caption)) {
    const auto at = caption.find(tag);
    if (at == std::string::npos)
      continue;
    found.push_back({kit::Text::utf16Length(std::string_view(caption).substr(0, at)),
                     kit::Text::utf16Length(tag), std::move(tag)});
  }
  return found;
}

}  // namespace tavlin
