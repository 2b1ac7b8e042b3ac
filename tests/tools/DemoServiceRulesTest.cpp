// The demo service's rules about who sees and removes what, and how its lists are found and paged:
// a post's owner may remove any comment on it, a member's blocks hide the blocked member's posts
// from the feed, a hashtag search finds the tag and not the bare word, a search for "%" finds
// nobody, and a paged list ends.

#include <gtest/gtest.h>

#include <set>
#include <string>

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

  // Posts a photo with `title` as member 1; returns the new post's identifier.
  std::string newPost(const std::string& title) {
    httplib::Client client(service().baseURL());
    const httplib::MultipartFormDataItems form = {
        {"file[]", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + "\xFF\xD9", "a.jpg",
         "image/jpeg"},
        {"user_id", "1", "", ""},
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
