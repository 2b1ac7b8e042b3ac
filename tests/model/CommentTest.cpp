/*
 * Tests Comment::parse and Comment::update. The identifier comes from "comment_id" if that key
 * holds text, even empty text, and otherwise from "id". Every other field is optional, and a field
 * of the wrong type reads as missing. update merges a later object into a comment without changing
 * an identifier the comment already has.
 */
#include "src/model/Comment.hpp"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class CommentTest : public support::TestEnvironment {};

// Empty text in "comment_id" is used as the id and then refused, so "id" is not consulted. A
// number in "comment_id" does not count, so "id" is read instead.
TEST_F(CommentTest, IdentifierRules) {
  struct Case {
    const char* object;
    std::optional<std::string> id;  // none: refused
  };
  const Case cases[] = {
      {R"({"comment_id":"c1"})", "c1"},
      {R"({"id":"c2"})", "c2"},
      {R"({"comment_id":"c1","id":"c2"})", "c1"},
      {R"({"comment_id":"","id":"c2"})", std::nullopt},  // empty text is used, not replaced
      {R"({"comment_id":5,"id":"c2"})", "c2"},           // a number is no identifier
      {R"({"id":7})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([])", std::nullopt},
  };
  for (const auto& c : cases) {
    clearLog();
    auto comment = Comment::parse(json::parse(c.object));
    if (c.id) {
      ASSERT_TRUE(comment) << c.object;
      EXPECT_EQ(comment->id, *c.id) << c.object;
      EXPECT_EQ(logEntries().size(), 0u) << c.object;
    } else {
      EXPECT_FALSE(comment) << c.object;
      // Every refusal logs exactly one warning under "parse(with:)".
      EXPECT_EQ(logged("comment id is empty...", "parse(with:)"), 1) << c.object;
      ASSERT_EQ(logEntries().size(), 1u);
      EXPECT_EQ(logEntries()[0].level, kelbrin::Log::Level::warning);
    }
  }
}

TEST_F(CommentTest, ReadsEveryFieldAndLeavesMissingOnesEmpty) {
  auto comment = Comment::parse(json::parse(R"({
    "comment_id": "c1", "user_id": "u1", "user_profile_pic": "", "user_username": "ana",
    "user_name": "Ana Lee", "comment": "nice", "timestamp": 1700000000, "item_id": "i9"})"));
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->byUserID, "u1");
  // An empty profile-picture text is stored as is, not as none.
  EXPECT_EQ(comment->byUserProfileImageURL, "");  // empty text is taken
  EXPECT_EQ(comment->byUsername, "ana");
  EXPECT_EQ(comment->byName, "Ana Lee");
  EXPECT_EQ(comment->caption, "nice");
  EXPECT_EQ(comment->timestamp, 1700000000.0);
  EXPECT_EQ(comment->clothItemID, "i9");

  auto bare = Comment::parse(json{{"comment_id", "c2"}, {"user_name", "Bo"}, {"comment", 3}});
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->byName, "Bo");
  EXPECT_FALSE(bare->byUsername);  // the user name is a field of its own
  EXPECT_FALSE(bare->caption);     // wrong type counts as missing
  EXPECT_FALSE(bare->timestamp);
  EXPECT_FALSE(bare->byUserID);
  EXPECT_FALSE(bare->byUserProfileImageURL);
  EXPECT_FALSE(bare->byUserProfileImage);
  EXPECT_FALSE(bare->clothItemID);
}

// A timestamp can be a number, or text that is a decimal with nothing around it. Any space, before
// or after, gives none.
TEST_F(CommentTest, TimestampRule) {
  struct Case {
    json value;
    std::optional<double> timestamp;
  };
  const Case cases[] = {
      {1700000000, 1700000000.0},
      {"1700000000.25", 1700000000.25},
      {"1700000000.25 ", std::nullopt},
      {" 12", std::nullopt},
      {12.75, 12.75},
      {json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    auto comment = Comment::parse(json{{"id", "c"}, {"timestamp", c.value}});
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->timestamp, c.timestamp) << c.value.dump();
  }
}

TEST_F(CommentTest, UpdateKeepsAnIdentifierAndTheFieldsTheObjectDoesNotGive) {
  Comment comment("c1");
  comment.caption = "old";
  comment.byName = "Ana";
  // A null "user_name" does not clear the earlier name, and the comment keeps "c1" despite the
  // object's "comment_id".
  comment.update(json{{"comment_id", "other"}, {"comment", "new"}, {"user_name", nullptr}});
  EXPECT_EQ(comment.id, "c1");
  EXPECT_EQ(comment.caption, "new");
  EXPECT_EQ(comment.byName, "Ana");

  Comment unnamed("");
  // With an empty id, "comment_id" still wins over "id", so the id stays empty. Only an object
  // with no "comment_id" lets "id" fill it.
  unnamed.update(json{{"comment_id", ""}, {"id", "x"}});
  EXPECT_EQ(unnamed.id, "");
  unnamed.update(json{{"id", "x"}});
  EXPECT_EQ(unnamed.id, "x");
}

}  // namespace
}  // namespace tavlin
