// The demo service's rules about who sees and removes what, and how its lists are found and paged:
// a post's owner may remove any comment on it, a member's blocks hide the blocked member's posts
// from the feed and their likes and comments (and what they add to the counts) from every list the
// blocker sees, a hashtag search finds the tag and not the bare word, a search for "%" finds
// nobody, and a paged list ends.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using Json = nlohmann::json;

class DemoServiceRulesTest : public support::DemoServiceEnvironment {
 protected:
  // The whole reply to a request, or null when there was none or it was not JSON.
  Json reply(const std::string& path, const std::string& body) {
    auto result = post(path, body);
    EXPECT_TRUE(result) << path;
    return result ? Json::parse(result->body, nullptr, false) : Json();
  }

  // Posts a photo with `title` as `member`; returns the new post's identifier.
  std::string newPost(const std::string& title, const std::string& member = "1") {
    httplib::Client client(service().baseURL());
    const httplib::MultipartFormDataItems form = {
        {"file[]", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + "\xFF\xD9", "a.jpg",
         "image/jpeg"},
        {"user_id", member, "", ""},
        {"title", title, "", ""},
        {"tags", "[[]]", "", ""}};
    auto result = client.Post("/apis/createUserPost", {{"GlobalToken", kToken}}, form);
    EXPECT_TRUE(result && result->status == 200);
    if (!result || result->status != 200)
      return {};
    return Json::parse(result->body)["data"].value("post_id", "");
  }

  static std::set<std::string> postIDs(const Json& reply) {
    std::set<std::string> ids;
    for (const auto& post : reply.value("data", Json::array()))
      ids.insert(post.value("post_id", ""));
    return ids;
  }
};

TEST_F(DemoServiceRulesTest, APostsOwnerRemovesAnyCommentOnItAndAWriterTheirOwn) {
  const auto postID = newPost("Mine");
  ASSERT_FALSE(postID.empty());
  const auto comment = [&](const std::string& member) {
    return reply("/apis/addCommentForPost", R"({"user_id":")" + member + R"(","user_post_id":")" +
                                                postID + R"(","comment":"Lovely"})")["data"]
        .value("comment_id", "");
  };
  const auto remove = [&](const std::string& member, const std::string& id) {
    return reply("/apis/deleteCommentForPost",
                 R"({"user_id":")" + member + R"(","comment_id":")" + id + "\"}")
        .value("status", "");
  };
  const auto onPost = [&] { return rows("comments WHERE post_id = " + postID); };

  const auto theirs = comment("2");
  ASSERT_FALSE(theirs.empty());
  EXPECT_EQ(remove("3", theirs), "fail");
  EXPECT_EQ(remove("1", theirs), "success");
  EXPECT_EQ(onPost(), 0);
  const auto own = comment("2");
  EXPECT_EQ(remove("2", own), "success");
  EXPECT_EQ(onPost(), 0);
}

TEST_F(DemoServiceRulesTest, ABlockedMembersPostsLeaveTheFeedUntilUnblocked) {
  const auto feed = [&] {
    return postIDs(reply("/apis/getFeed", R"({"user_id":"1","offset":0})"));
  };
  demo::Database db(service().databaseFile());
  // The member with the newest post but the demo member.
  const auto author = std::to_string(*db.integer(
      "SELECT user_id FROM posts WHERE user_id <> 1 ORDER BY timestamp DESC, id DESC LIMIT 1"));
  const auto theirs = [&](const std::set<std::string>& ids) {
    std::size_t count = 0;
    for (const auto& id : ids)
      count += db.integer("SELECT 1 FROM posts WHERE id = ? AND user_id = ?",
                          {std::stoll(id), std::stoll(author)})
                   .has_value();
    return count;
  };
  ASSERT_GT(theirs(feed()), 0u);
  const auto pair = R"({"user_id":"1","post_user_id":")" + author + "\"}";
  ASSERT_EQ(reply("/apis/blockUser", pair).value("status", ""), "success");
  const auto blocked = feed();
  EXPECT_FALSE(blocked.empty());
  EXPECT_EQ(theirs(blocked), 0u);
  ASSERT_EQ(reply("/apis/unBlocked", R"({"user_id":"1","block_user_id":")" + author + "\"}")
                .value("status", ""),
            "success");
  EXPECT_GT(theirs(feed()), 0u);
}

TEST_F(DemoServiceRulesTest, ABlockedMembersLikesAndCommentsAreHiddenFromTheBlockerOnly) {
  // Members whose identifiers are none of the counts below: the blocker (the demo member), the
  // one blocked, another who likes and comments, and the post's author.
  demo::Database db(service().databaseFile());
  const auto member = [&](int nth) {
    return std::to_string(*db.integer(
        "SELECT id FROM users WHERE device_id IS NULL AND id > 1 ORDER BY id LIMIT 1 OFFSET ?",
        {std::int64_t(nth)}));
  };
  const std::string blocker = "1", blocked = member(6), other = member(8), author = member(4);
  ASSERT_TRUE(blocked != other && other != author && author != blocked);
  const auto postID = newPost("Linen at noon", author);
  ASSERT_FALSE(postID.empty());
  const auto item = std::to_string(*db.integer("SELECT max(id) FROM items"));
  const auto say = [&](const std::string& who, const std::string& path, const std::string& more) {
    return reply(path, R"({"user_id":")" + who + "\"," + more + "}").value("status", "");
  };
  ASSERT_EQ(say(blocked, "/apis/addRemoveFavoritePost", R"("user_post_id":")" + postID + "\""),
            "success");
  ASSERT_EQ(say(other, "/apis/addRemoveFavoritePost", R"("user_post_id":")" + postID + "\""),
            "success");
  // Written in turns, the blocked member's first and last: two of theirs, one of the other's.
  for (const auto& [who, text] : std::vector<std::pair<std::string, std::string>>{
           {blocked, "First!"}, {other, "Lovely cut"}, {blocked, "Mine is better"}}) {
    ASSERT_EQ(say(who, "/apis/addCommentForPost",
                  R"("user_post_id":")" + postID + R"(","comment":")" + text + "\""),
              "success");
  }
  ASSERT_EQ(say(blocked, "/apis/addCommentForItem", R"("item_id":")" + item + R"(","comment":"Meh")"),
            "success");
  ASSERT_EQ(say(other, "/apis/addCommentForItem", R"("item_id":")" + item + R"(","comment":"Yes")"),
            "success");

  // Who wrote or liked what in each list `viewer` sees. A viewer of "" asks without saying who,
  // as the app asks for an item's comments: the member it is signed in as.
  struct Seen {
    std::multiset<std::string> likers, comments, latest, itemComments, ownersPage;
    std::int64_t likes = -1, commentCount = -1, ownersPageLikes = -1, ownersPageComments = -1;
  };
  const auto seenBy = [&](const std::string& viewer) {
    Seen seen;
    const auto as = R"({"user_id":")" + viewer + "\",";
    for (const auto& liker :
         reply("/apis/postUserLike", as + R"("post_id":")" + postID + "\"}").value("data", Json()))
      seen.likers.insert(liker.value("user_id", ""));
    for (const auto& comment :
         reply("/apis/getCommentsByPostId", as + R"("user_post_id":")" + postID + "\"}")
             .value("data", Json()))
      seen.comments.insert(comment.value("user_id", ""));
    const auto record =
        reply("/apis/getFeedById", as + R"("user_post_id":")" + postID + "\"}").value("data", Json());
    seen.likes = record.value("total_fav", std::int64_t(-1));
    seen.commentCount = record.value("total_comments", std::int64_t(-1));
    for (const auto& latest : record.value("comments", Json()))
      seen.latest.insert(latest["Comment"].value("user_id", ""));
    // Asked without a "user_id": the viewer named just before is who asks.
    for (const auto& comment :
         reply("/apis/getCommentsByItemId", R"({"item_id":")" + item + "\"}").value("data", Json()))
      seen.itemComments.insert(comment.value("user_id", ""));
    for (const auto& post :
         reply("/apis/getFeedForUserId", R"({"user_id":")" + author + R"(","offset":0})")
             .value("data", Json())) {
      if (post.value("post_id", "") != postID)
        continue;
      seen.ownersPageLikes = post.value("total_fav", std::int64_t(-1));
      seen.ownersPageComments = post.value("total_comments", std::int64_t(-1));
      for (const auto& latest : post.value("comments", Json()))
        seen.ownersPage.insert(latest["Comment"].value("user_id", ""));
    }
    return seen;
  };
  const auto expectAll = [&](const Seen& seen) {
    EXPECT_EQ(seen.likers, (std::multiset<std::string>{blocked, other}));
    EXPECT_EQ(seen.comments, (std::multiset<std::string>{blocked, other, blocked}));
    EXPECT_EQ(seen.latest, seen.comments);
    EXPECT_EQ(seen.ownersPage, seen.comments);
    EXPECT_EQ(seen.itemComments.count(blocked), 1u);
    EXPECT_EQ(seen.itemComments.count(other), 1u);
    EXPECT_EQ(seen.likes, 2);
    EXPECT_EQ(seen.commentCount, 3);
    EXPECT_EQ(seen.ownersPageLikes, 2);
    EXPECT_EQ(seen.ownersPageComments, 3);
  };

  {
    SCOPED_TRACE("before the block");
    expectAll(seenBy(blocker));
  }
  ASSERT_EQ(say(blocker, "/apis/blockUser", R"("post_user_id":")" + blocked + "\""), "success");
  {
    SCOPED_TRACE("the blocker");
    const auto seen = seenBy(blocker);
    EXPECT_EQ(seen.likers, (std::multiset<std::string>{other}));
    EXPECT_EQ(seen.comments, (std::multiset<std::string>{other}));
    EXPECT_EQ(seen.latest, seen.comments);
    EXPECT_EQ(seen.ownersPage, seen.comments);
    EXPECT_EQ(seen.itemComments.count(blocked), 0u);
    EXPECT_EQ(seen.itemComments.count(other), 1u);
    EXPECT_EQ(seen.likes, 1);
    EXPECT_EQ(seen.commentCount, 1);
    EXPECT_EQ(seen.ownersPageLikes, 1);
    EXPECT_EQ(seen.ownersPageComments, 1);
  }
  {
    SCOPED_TRACE("another member");
    expectAll(seenBy(other));
  }
  ASSERT_EQ(say(blocker, "/apis/unBlocked", R"("block_user_id":")" + blocked + "\""), "success");
  {
    SCOPED_TRACE("after the block is lifted");
    expectAll(seenBy(blocker));
  }
}

TEST_F(DemoServiceRulesTest, AHashtagSearchFindsTheTagAndNotTheBareWord) {
  const auto tagged = newPost("Sunday #linenweek");
  const auto bare = newPost("A linenweek without its tag");
  ASSERT_FALSE(tagged.empty() || bare.empty());
  for (const char* keyword : {"linenweek", "#linenweek"}) {
    SCOPED_TRACE(keyword);
    EXPECT_EQ(postIDs(reply("/apis/hashtagFeeds",
                            R"({"user_id":"1","keyword":")" + std::string(keyword) + "\"}")),
              std::set<std::string>{tagged});
  }
}

TEST_F(DemoServiceRulesTest, AMemberSearchTakesWildcardsAsTheCharactersTheyAre) {
  // No member's name holds a percent sign; unescaped, it would match everyone.
  const auto found = reply("/apis/getUserList", R"({"user_id":"1","keyword":"%","offset":0})");
  EXPECT_EQ(found.value("status", ""), "success");
  EXPECT_TRUE(found.value("data", Json::array()).empty()) << found.dump();
}

TEST_F(DemoServiceRulesTest, APagedListEndsWithEveryRowOnce) {
  // The designers' list in pages of 16: each page gives the next page's offset, and 0 after the
  // last.
  std::set<std::string> seen;
  std::int64_t offset = 0;
  int pages = 0;
  do {
    const auto page =
        reply("/apis/getDesignersList", R"({"offset":)" + std::to_string(offset) + "}");
    for (const auto& designer : page.value("data", Json::array()))
      EXPECT_TRUE(seen.insert(designer.value("designer_id", "")).second);
    offset = page.value("offset", std::int64_t(-1));
    ASSERT_GE(offset, 0);
  } while (offset != 0 && ++pages < 50);
  EXPECT_EQ(offset, 0) << "the pages never end";
  EXPECT_EQ(static_cast<std::int64_t>(seen.size()), rows("designers"));
}

}  // namespace
