#pragma once
// What a post row shows that follows from the post alone: the like text, the vote shares and the
// two comments under the caption. Kept apart from the row's views so every list of posts draws
// them the same way.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "src/model/Comment.hpp"
#include "src/model/Post.hpp"

namespace tavlin {

// "0 likes", "1 like", "12 likes".
std::string postLikeText(std::int64_t count);

// The pass and dazzo percentages of a voted post: pass rounded half away from zero, dazzo the
// rest of 100. None for a post not voted on or with no votes at all.
struct VoteShares {
  int passPercent = 0;
  int dazzoPercent = 0;
  double passFraction = 0;   // of the whole vote, 0 to 1
  double dazzoFraction = 0;  // of the whole vote, 0 to 1
  bool operator==(const VoteShares&) const = default;
};
std::optional<VoteShares> postVoteShares(const Post& post);

// The comments of the first and second comment lines: the last two comments, oldest first; with
// one comment the second line has none.
std::pair<std::shared_ptr<Comment>, std::shared_ptr<Comment>> postCommentLineComments(
    const Post& post);
// The texts of the first and second comment lines (commentLineText's words).
std::pair<std::string, std::string> postCommentLines(const Post& post);

// A comment line: the author's user name, a space and the comment's text, the name drawn in
// "AvenirNext-Bold" of `nameSize` in black and the rest in `font` and `color`. None when the
// comment has no user name: the line then shows the comment's text unstyled.
std::optional<kit::AttributedString> commentLineText(const Comment& comment,
                                                     const kit::Font& font,
                                                     const kit::Color& color,
                                                     double nameSize);

// Each hashtag of a caption, in order of appearance, with the range (in UTF-16 units, as the
// caption's views count) of its first occurrence: a tag written twice is listed twice with the
// same range, so only its first occurrence is drawn as a link and answers a tap.
struct CaptionHashtag {
  std::size_t location = 0;
  std::size_t length = 0;
  std::string hashtag;  // "#" included
  bool operator==(const CaptionHashtag&) const = default;
};
std::vector<CaptionHashtag> captionHashtags(const std::string& caption);

}  // namespace tavlin
