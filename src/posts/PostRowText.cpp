/*
 * Derives a post row's texts from the post alone: the like count's words, the pass/dazzo shares,
 * the two comment lines and the caption's hashtag ranges. Ranges are measured in UTF-16 units
 * through kit::Text::utf16Length, so they match what the row's text views count.
 */
#include "src/posts/PostRowText.hpp"

#include <cmath>

#include "platform/foundation/Text.hpp"
#include "src/model/Comment.hpp"
#include "src/ui/Hashtags.hpp"

namespace tavlin {

std::string postLikeText(std::int64_t count) {
  // Only exactly 1 is singular; 0 and any other count take "likes".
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
  // Only pass is rounded and dazzo takes the rest, so the two always add to 100. For 1 pass and 7
  // dazzo, 12.5 rounds to 13 and dazzo shows 87.
  shares.passPercent = static_cast<int>(std::round(shares.passFraction * 100));
  shares.dazzoPercent = 100 - shares.passPercent;
  return shares;
}

std::pair<std::shared_ptr<Comment>, std::shared_ptr<Comment>> postCommentLineComments(
    const Post& post) {
  const auto& comments = post.comments;
  if (comments.empty())
    return {};
  if (comments.size() == 1)
    return {comments.front(), nullptr};
  // The last two in stored order: with comments a, b, c the lines show b then c.
  return {comments[comments.size() - 2], comments.back()};
}

std::pair<std::string, std::string> postCommentLines(const Post& post) {
  const auto text = [](const std::shared_ptr<Comment>& comment) {
    if (!comment)
      return std::string();
    const std::string name = comment->byUsername.value_or("");
    const std::string caption = comment->caption.value_or("");
    // A missing or empty user name leaves the caption alone, with no leading space.
    return name.empty() ? caption : name + " " + caption;
  };
  const auto [first, second] = postCommentLineComments(post);
  return {text(first), text(second)};
}

std::optional<kit::AttributedString> commentLineText(const Comment& comment,
                                                     const kit::Font& font,
                                                     const kit::Color& color,
                                                     double nameSize) {
  const std::string name = comment.byUsername.value_or("");
  if (name.empty())
    return std::nullopt;
  // The whole line first takes the given font and colour; the name's range is then restyled over
  // it.
  kit::AttributedString line(
      name + " " + comment.caption.value_or(""),
      {{kit::TextAttribute::font, font}, {kit::TextAttribute::foregroundColor, color}});
  // The line starts with the name, its first occurrence.
  line.addAttributes(
      {{kit::TextAttribute::font, kit::Font::namedOrSystem("AvenirNext-Bold", nameSize)},
       {kit::TextAttribute::foregroundColor, kit::Color::black()}},
      kit::TextRange{0, kit::Text::utf16Length(name)});
  return line;
}

std::vector<CaptionHashtag> captionHashtags(const std::string& caption) {
  std::vector<CaptionHashtag> found;
  for (auto& tag : Hashtags::hashtags(caption)) {
    // find gives the byte offset of the tag's first occurrence, and the byte prefix before it is
    // measured in UTF-16 units. In "Hi #sun" the tag gets location 3 and length 4.
    const auto at = caption.find(tag);
    if (at == std::string::npos)
      continue;
    found.push_back({kit::Text::utf16Length(std::string_view(caption).substr(0, at)),
                     kit::Text::utf16Length(tag), std::move(tag)});
  }
  return found;
}

}  // namespace tavlin
