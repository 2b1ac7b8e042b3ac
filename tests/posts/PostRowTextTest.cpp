#include "src/posts/PostRowText.hpp"

#include <gtest/gtest.h>

#include "src/model/Comment.hpp"

namespace tavlin {
namespace {

TEST(PostRowText, LikeTextIsSingularOnlyForOne) {
  EXPECT_EQ(postLikeText(0), "0 likes");
  EXPECT_EQ(postLikeText(1), "1 like");
  EXPECT_EQ(postLikeText(12), "12 likes");
}

TEST(PostRowText, VoteSharesRoundPassAndGiveDazzoTheRest) {
  struct Case {
    ReviewStatus status;
    std::int64_t pass;
    std::int64_t dazzo;
    std::optional<std::pair<int, int>> percents;
  };
  const Case cases[] = {
      {ReviewStatus::pass, 1, 3, std::pair{25, 75}},
      {ReviewStatus::dazzo, 1, 7, std::pair{13, 87}},  // 12.5 rounds away from zero
      {ReviewStatus::pass, 0, 0, std::nullopt},        // no division by a total of 0
      {ReviewStatus::undetermined, 4, 4, std::nullopt},
      {ReviewStatus::pass, 3, 0, std::pair{100, 0}},
  };
  for (const auto& c : cases) {
    Post post("p");
    post.reviewStatus = c.status;
    post.passCount = c.pass;
    post.dazzoCount = c.dazzo;
    const auto shares = postVoteShares(post);
    ASSERT_EQ(shares.has_value(), c.percents.has_value()) << c.pass << "/" << c.dazzo;
    if (shares) {
      EXPECT_EQ(shares->passPercent, c.percents->first);
      EXPECT_EQ(shares->dazzoPercent, c.percents->second);
      EXPECT_DOUBLE_EQ(shares->passFraction + shares->dazzoFraction, 1.0);
    }
  }
}

TEST(PostRowText, CommentLinesShowTheLastTwoOldestFirst) {
  Post post("p");
  EXPECT_EQ(postCommentLines(post), (std::pair<std::string, std::string>{}));
  for (const char* text : {"first", "second", "third"}) {
    auto comment = std::make_shared<Comment>(text);
    comment->caption = text;
    post.comments.push_back(comment);
    if (post.comments.size() == 1) {
      EXPECT_EQ(postCommentLines(post), (std::pair<std::string, std::string>{"first", ""}));
    }
  }
  EXPECT_EQ(postCommentLines(post), (std::pair<std::string, std::string>{"second", "third"}));
}

TEST(PostRowText, CaptionHashtagsPointAtTheFirstOccurrenceInUtf16Units) {
  using Tags = std::vector<CaptionHashtag>;
  EXPECT_EQ(captionHashtags(""), Tags{});
  // A repeated tag keeps the first range; a later tag that begins an earlier, longer one lies
  // inside it; "é" and the emoji count 1 and 2 units before "#b".
  EXPECT_EQ(captionHashtags("#a x #a"), (Tags{{0, 2, "#a"}, {0, 2, "#a"}}));
  EXPECT_EQ(captionHashtags("#style then #sty"), (Tags{{0, 6, "#style"}, {0, 4, "#sty"}}));
  EXPECT_EQ(captionHashtags("é\U0001F600 #b #"),
            (Tags{{4, 2, "#b"}, {4, 1, "#"}}));  // a lone "#" first occurs in "#b"
}

}  // namespace
}  // namespace tavlin
