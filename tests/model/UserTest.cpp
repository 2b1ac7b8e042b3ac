/*
 * Checks how User records are read from JSON and kept up to date. It covers the identifier and
 * name fallbacks, the following flag, counts and the warnings they log, profile and blocked-user
 * fields, copying one user into another, equality and the text description. Tests parse into users
 * made with User::make and compare fields and the log that TestEnvironment collects. Where input
 * is missing or of the wrong type, parse keeps the value a field already had.
 */
#include "src/model/User.hpp"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class UserTest : public support::TestEnvironment {};

// id is used whenever it holds text, even empty text, which refuses the record; otherwise
// follower_id is used. The name falls back to follower_username when username is not text. Tracing
// {"id":42,"follower_id":"9"}: 42 is not text, so "9" is taken, and with neither name key the name
// is empty. An array refuses the record; each refusal logs "user id is nil" once.
TEST_F(UserTest, ParseUserIdentifierRules) {
  struct Case {
    json object;
    std::optional<std::string> id;
    std::string username;
  };
  const std::vector<Case> cases = {
      {{{"id", "5"}, {"username", "ann"}}, "5", "ann"},
      // An "id" holding text is used even when empty, and then refuses the record.
      {{{"id", ""}, {"follower_id", "42"}}, std::nullopt, ""},
      {{{"follower_id", "7"}, {"follower_username", "fol"}}, "7", "fol"},
      // A number where text is needed counts as missing.
      {{{"id", 42}, {"follower_id", "9"}}, "9", ""},
      {{{"id", 42}}, std::nullopt, ""},
      {{{"id", 42}, {"follower_id", ""}}, std::nullopt, ""},
      {{{"id", "5"}, {"username", 3}, {"follower_username", "fol"}}, "5", "fol"},
      {json::array({{{"id", "5"}}}), std::nullopt, ""},
  };
  for (const auto& c : cases) {
    clearLog();
    auto user = User::parseUser(c.object);
    ASSERT_EQ(user != nullptr, c.id.has_value()) << c.object;
    if (user) {
      EXPECT_EQ(user->id, *c.id) << c.object;
      EXPECT_EQ(user->username, c.username) << c.object;
    } else {
      EXPECT_EQ(logged("user id is nil", "parseUser(with:)"), 1) << c.object;
    }
  }
}

// Text in is_following is trimmed and compared with "1". An integral number or a bool counts when
// it equals 1, so 2 gives false even with type "following". Only when is_following is neither text
// nor integral (1.5, null or missing) does "type" decide, compared case-insensitively with
// "following".
TEST_F(UserTest, FollowingFlagFallsBackToTheTypeText) {
  struct Case {
    json object;
    bool following;
  };
  const std::vector<Case> cases = {
      {{{"is_following", " 1\n"}}, true},
      {{{"is_following", "0"}, {"type", "following"}}, false},
      {{{"type", "FoLLowing"}}, true},
      {{{"type", "followers"}}, false},
      {{{"is_following", 1}}, true},
      {{{"is_following", 2}, {"type", "following"}}, false},
      {{{"is_following", 1.0}}, true},
      {{{"is_following", true}}, true},
      // A fraction is neither text nor an integral number, so "type" decides.
      {{{"is_following", 1.5}, {"type", "following"}}, true},
      {{{"is_following", nullptr}, {"type", "following"}}, true},
      {json::object(), false},
  };
  for (const auto& c : cases) {
    auto user = User::make("1", "u");
    user->parse(c.object);
    EXPECT_EQ(user->isFollowing, c.following) << c.object;
  }
}

// Counts start at 9, so a kept value shows. Both counts take integers, signed digit text and bools
// (true as 1). Tracing the fourth case: "12a" logs the string-to-int line and keeps 9, while
// follower "abc" keeps 9 without a count line. A follower fraction or a missing follower count
// logs its own line, and a missing post count logs "Failed to parse post number".
TEST_F(UserTest, CountsAndTheirLogLines) {
  struct Case {
    json object;
    std::int64_t posts;
    std::int64_t followers;
    std::vector<std::string> logs;  // count lines only
  };
  const std::vector<Case> cases = {
      {{{"post_number", "12"}, {"follower_number", 30}}, 12, 30, {}},
      {{{"post_number", 4.0}, {"follower_number", "-2"}}, 4, -2, {}},
      {{{"post_number", true}, {"follower_number", false}}, 1, 0, {}},
      {{{"post_number", "12a"}, {"follower_number", "abc"}},
       9,
       9,
       {"Failed to parse string to int for post number"}},
      {{{"post_number", " 12"}, {"follower_number", 1.5}},
       9,
       9,
       {"Failed to parse string to int for post number", "Failed to parse follower number."}},
      {json::object(), 9, 9, {"Failed to parse post number", "Failed to parse follower number."}},
  };
  const std::vector<std::string> countLines = {"Failed to parse string to int for post number",
                                               "Failed to parse post number",
                                               "Failed to parse follower number."};
  for (const auto& c : cases) {
    clearLog();
    auto user = User::make("1", "u");
    user->numberOfPosts = 9;
    user->numberOfFollowers = 9;
    user->parse(c.object);
    EXPECT_EQ(user->numberOfPosts, c.posts) << c.object;
    EXPECT_EQ(user->numberOfFollowers, c.followers) << c.object;
    std::vector<std::string> seen;
    for (const auto& entry : logEntries()) {
      // Only count lines are compared; parse also logs other lines for missing texts, as a later
      // test shows.
      if (std::find(countLines.begin(), countLines.end(), entry.message) != countLines.end()) {
        EXPECT_EQ(entry.label, "parse(with:)");
        EXPECT_EQ(entry.level, kelbrin::Log::Level::warning);
        seen.push_back(entry.message);
      }
    }
    EXPECT_EQ(seen, c.logs) << c.object;
  }
}

// Each profile text comes from its own key and "1" sets the verified flag; parse leaves email
// unread even when the key is present.
TEST_F(UserTest, ParseReadsEveryProfileField) {
  json object = {{"name", "Ann Lee"},
                 {"is_verified", "1"},
                 {"follower_profile_pic", "http://p/f.jpg"},
                 {"cover_img", "http://p/c.jpg"},
                 {"url", "http://ann"},
                 {"about", "bio"},
                 {"location", "Oslo"},
                 {"facebook_profile_URL", "fb"},
                 {"instagram_profile_URL", "ig"},
                 {"twitter_profile_URL", "tw"},
                 {"pinterest_profile_URL", "pi"},
                 {"linkedIn_profile_URL", "li"},
                 {"tiktok_profile_URL", "tt"},
                 {"email", "not@read"}};
  auto user = User::make("1", "ann");
  user->parse(object);
  EXPECT_EQ(user->fullName, "Ann Lee");
  EXPECT_TRUE(user->isVerified);
  EXPECT_EQ(user->profileImageURL, "http://p/f.jpg");
  EXPECT_EQ(user->coverImageURL, "http://p/c.jpg");
  EXPECT_EQ(user->mainURL, "http://ann");
  EXPECT_EQ(user->bio, "bio");
  EXPECT_EQ(user->location, "Oslo");
  EXPECT_EQ(user->fbURL, "fb");
  EXPECT_EQ(user->igURL, "ig");
  EXPECT_EQ(user->twitterURL, "tw");
  EXPECT_EQ(user->pinterestURL, "pi");
  EXPECT_EQ(user->linkedInURL, "li");
  EXPECT_EQ(user->tiktokURL, "tt");
  EXPECT_EQ(user->email, std::nullopt);

  // "profile_pic" wins over its fallback; a field of the wrong type keeps the earlier value.
  user->parse({{"profile_pic", "http://p/main.jpg"}, {"follower_profile_pic", "x"}, {"url", 5}});
  EXPECT_EQ(user->profileImageURL, "http://p/main.jpg");
  EXPECT_EQ(user->mainURL, "http://ann");
}

// An empty object logs one line for each missing text field, under the label parse(with:), each
// matched word for word.
TEST_F(UserTest, MissingTextsAreLoggedAsWritten) {
  User::make("1", "u")->parse(json::object());
  for (const char* line :
       {"Failed to parse main url for user.", "Failed ot parse bio for user.",
        "Failed to parse location for user.", "Failed to fb url", "Failed to parse ig url.",
        "Failed to parse twitter url.", "Failed to parse pinterest url.",
        "Failed to parse linkedIn url.", "Failed to parse Tiktok url."}) {
    EXPECT_EQ(logged(line, "parse(with:)"), 1) << line;
  }
}

// parseBlockedUser reads the id only from block_user_id, plus the name, full name and
// profile_image keys, and marks the user blocked. It leaves is_following, is_verified and about
// unread. An empty or non-text block_user_id, or only an "id" key, refuses the entry with "user id
// is nil" under its own label.
TEST_F(UserTest, BlockedEntryReadsOnlyItsOwnKeys) {
  json entry = {{"block_user_id", "8"},     {"username", "bo"},    {"name", "Bo"},
                {"profile_image", "p.jpg"}, {"is_following", "1"}, {"is_verified", 1},
                {"about", "ignored"}};
  auto user = User::parseBlockedUser(entry);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->id, "8");
  EXPECT_EQ(user->username, "bo");
  EXPECT_EQ(user->fullName, "Bo");
  EXPECT_EQ(user->profileImageURL, "p.jpg");
  EXPECT_TRUE(user->isBlocked);
  EXPECT_FALSE(user->isFollowing);
  EXPECT_FALSE(user->isVerified);
  EXPECT_EQ(user->bio, std::nullopt);

  for (const json& refused :
       {json{{"block_user_id", ""}}, json{{"block_user_id", 8}}, json{{"id", "8"}}}) {
    clearLog();
    EXPECT_FALSE(User::parseBlockedUser(refused)) << refused;
    EXPECT_EQ(logged("user id is nil", "parseBlockedUser(with:)"), 1) << refused;
  }
}

// update copies the id, name, every profile field, the counts and the network time stamp from the
// source, absent ones included, so the target's bio becomes absent. The target keeps its own
// verified and blocked flags.
TEST_F(UserTest, UpdateCopiesAllButTheVerifiedAndBlockedFlags) {
  auto source = User::make("2", "src");
  source->email = "a@b";
  source->fullName = "Source";
  source->isFollowing = true;
  source->isVerified = true;
  source->isBlocked = true;
  source->numberOfPosts = 3;
  source->numberOfFollowers = 4;
  source->tiktokURL = "tt";
  source->networkUpdateTimestamp = 99;

  auto target = User::make("1", "dst");
  target->bio = "old";
  target->update(*source);
  EXPECT_EQ(target->id, "2");
  EXPECT_EQ(target->username, "src");
  EXPECT_EQ(target->email, "a@b");
  EXPECT_EQ(target->fullName, "Source");
  EXPECT_TRUE(target->isFollowing);
  EXPECT_EQ(target->numberOfPosts, 3);
  EXPECT_EQ(target->numberOfFollowers, 4);
  EXPECT_EQ(target->tiktokURL, "tt");
  EXPECT_EQ(target->bio, std::nullopt);
  EXPECT_EQ(target->networkUpdateTimestamp, 99);
  EXPECT_FALSE(target->isVerified);
  EXPECT_FALSE(target->isBlocked);
}

// isEqual compares only identifiers, so different names and flags still match; a plain kit::Object
// and a null pointer never equal a user.
TEST_F(UserTest, EqualityIsByIdentifierOnly) {
  auto a = User::make("1", "a");
  auto b = User::make("1", "b");
  b->isFollowing = true;
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_FALSE(a->isEqual(*User::make("2", "a")));
  EXPECT_FALSE(a->isEqual(kit::Object()));
  EXPECT_FALSE(kit::isEqual(a, nullptr));
}

// The email prints as plain text, empty when absent, while fbID and gender print as
// Optional("...") with quotes escaped, or nil when absent.
TEST_F(UserTest, DescriptionPrintsOptionalsInTheirOptionalForm) {
  auto user = User::make("1", "ann");
  EXPECT_EQ(user->description(), "id: 1, usrename: ann, email: , fbID: nil, gender: nil");
  user->email = "a@b";
  user->fbID = "fb\"1";
  user->gender = "f";
  EXPECT_EQ(user->description(),
            R"(id: 1, usrename: ann, email: a@b, fbID: Optional("fb\"1"), gender: Optional("f"))");
}

}  // namespace
}  // namespace tavlin
