/*
 * Tests Designer, a User subclass read from designer replies, and the grouping of designers by
 * country. parseDesigner reads designer-prefixed keys, falls back to the user keys and logs each
 * field it cannot find. Every live Designer observes didUpdateFollowDesigner on the default
 * notification center and takes the following state and follower count from a posted designer with
 * the same id. The tests check which payloads are recognised, that a released designer stops
 * observing, and that one released during delivery is skipped. CountryDesignerItem reads a country
 * name and a sorted list of designers.
 */
#include "src/model/Designer.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/model/CountryDesignerItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class DesignerTest : public support::TestEnvironment {
 protected:
  // Posts with a null sender, so what each observer does depends only on the user-info payload.
  static void postFollow(kit::UserInfo userInfo) {
    kit::NotificationCenter::defaultCenter().post(NotificationName::didUpdateFollowDesigner,
                                                  nullptr, std::move(userInfo));
  }
  // Counts observers of the follow notification. Each live Designer adds one, so the count follows
  // creation and release.
  static std::size_t followObservers() {
    return kit::NotificationCenter::defaultCenter().observerCount(
        NotificationName::didUpdateFollowDesigner);
  }
};

TEST_F(DesignerTest, ParseDesignerIdentifierRules) {
  struct Case {
    json object;
    std::optional<std::string> id;
    std::string username;
  };
  // designer_id must be text. Empty text falls back to user_id and then to follower_id, while a
  // non-empty designer_id wins over user_id. A number or a missing key refuses the designer, and
  // an empty designer_username falls back to username.
  const std::vector<Case> cases = {
      {{{"designer_id", "d1"}, {"designer_username", "dee"}, {"user_id", "u1"}}, "d1", "dee"},
      // Empty text is accepted, and the user keys fill it.
      {{{"designer_id", ""}, {"user_id", "u7"}}, "u7", ""},
      {{{"designer_id", ""}, {"follower_id", "f7"}}, "f7", ""},
      {{{"designer_id", ""}}, "", ""},
      {{{"designer_id", "d1"}, {"designer_username", ""}, {"username", "un"}}, "d1", "un"},
      {{{"designer_id", 5}, {"user_id", "u1"}}, std::nullopt, ""},
      {{{"user_id", "u1"}}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    clearLog();
    auto designer = Designer::parseDesigner(c.object);
    // ASSERT stops at the first case whose acceptance differs, so the fields below are only read
    // from a designer that was created.
    ASSERT_EQ(designer != nullptr, c.id.has_value()) << c.object;
    if (designer) {
      EXPECT_EQ(designer->id, *c.id) << c.object;
      EXPECT_EQ(designer->username, c.username) << c.object;
    } else {
      EXPECT_EQ(logged("Failed to get designer id", "parseDesigner(with:)"), 1) << c.object;
    }
  }
}

TEST_F(DesignerTest, DesignerKeysOverUserKeys) {
  // Each field is given under both a user key and a designer key, and the designer key must win
  // every time. The text "12" under follower_number becomes the count 12.
  auto designer = Designer::parseDesigner({{"designer_id", "d"},
                                           {"name", "User Name"},
                                           {"designer_name", "Designer Name"},
                                           {"profile_pic", "u.jpg"},
                                           {"designer_profile_pic", "d.jpg"},
                                           {"cover_img", "uc.jpg"},
                                           {"designer_cover_img", "dc.jpg"},
                                           {"url", "http://user"},
                                           {"designer_url", "http://designer"},
                                           {"designer_about", "about"},
                                           {"designer_location", "Paris"},
                                           {"follower_number", "12"}});
  ASSERT_TRUE(designer);
  EXPECT_EQ(designer->fullName, "Designer Name");
  EXPECT_EQ(designer->profileImageURL, "d.jpg");
  EXPECT_EQ(designer->coverImageURL, "dc.jpg");
  EXPECT_EQ(designer->mainURL, "http://designer");
  EXPECT_EQ(designer->bio, "about");
  EXPECT_EQ(designer->location, "Paris");
  EXPECT_EQ(designer->numberOfFollowers, 12);

  clearLog();
  auto onlyName = Designer::parseDesigner({{"designer_id", "d"}, {"name", "User Name"}});
  EXPECT_EQ(onlyName->fullName, "User Name");
  // With only name given, the missing fields are logged. The bio and location warnings appear
  // twice each, while the main url warning appears once.
  EXPECT_EQ(logged("Failed to parse main url for designer.", "parse(with:)"), 1);
  EXPECT_EQ(logged("Failed ot parse bio for user.", "parse(with:)"), 2);  // user, then designer
  EXPECT_EQ(logged("Failed to parse location for user.", "parse(with:)"), 2);
}

TEST_F(DesignerTest, FavoriteFlag) {
  struct Case {
    json value;
    bool favorited;
  };
  // is_favorite counts as set for "1" or 1, and as unset for "0", 0 or a missing key.
  for (const auto& c : std::vector<Case>{{"1", true}, {1, true}, {0, false}, {"0", false}}) {
    EXPECT_EQ(
        Designer::parseDesigner({{"designer_id", "d"}, {"is_favorite", c.value}})->isFavorited,
        c.favorited)
        << c.value;
  }
  EXPECT_FALSE(Designer::parseDesigner({{"designer_id", "d"}})->isFavorited);
}

TEST_F(DesignerTest, UpdateTakesTheFavoriteOnlyFromADesigner) {
  auto designer = Designer::make("d", "dee");
  auto favorited = Designer::make("d", "dee");
  favorited->isFavorited = true;
  favorited->bio = "new";
  // Updating from another Designer copies isFavorited along with the user fields, such as bio.
  designer->update(*favorited);
  EXPECT_TRUE(designer->isFavorited);
  EXPECT_EQ(designer->bio, "new");

  auto user = User::make("d", "dee");
  // Updating from a plain User leaves isFavorited alone but overwrites bio with the user's unset
  // value.
  designer->update(*user);
  EXPECT_TRUE(designer->isFavorited);
  EXPECT_EQ(designer->bio, std::nullopt);
}

TEST_F(DesignerTest, AUserAndADesignerWithTheSameIdAreEqual) {
  auto user = User::make("7", "u");
  auto designer = Designer::make("7", "d");
  // Equality compares only the id, across User and Designer in both directions, even when the
  // usernames differ.
  EXPECT_TRUE(user->isEqual(*designer));
  EXPECT_TRUE(designer->isEqual(*user));
  EXPECT_FALSE(designer->isEqual(*Designer::make("8", "d")));
}

TEST_F(DesignerTest, FollowChangeReachesEveryLiveRecordWithTheSameId) {
  auto inCache = Designer::make("d1", "dee");
  auto onScreen = Designer::make("d1", "dee");
  auto other = Designer::make("d2", "zed");
  other->numberOfFollowers = 5;

  auto posted = Designer::make("d1", "dee");
  posted->isFollowing = true;
  posted->numberOfFollowers = 41;
  // The payload is held as a shared_ptr to the base kit::Object and must still be recognised as a
  // Designer. Both d1 records take following true and count 41, d2 is untouched, and nothing is
  // logged.
  postFollow({{UserInfoKey::kDesigner, std::shared_ptr<kit::Object>(posted)}});

  for (const auto& record : {inCache, onScreen}) {
    EXPECT_TRUE(record->isFollowing);
    EXPECT_EQ(record->numberOfFollowers, 41);
  }
  EXPECT_FALSE(other->isFollowing);
  EXPECT_EQ(other->numberOfFollowers, 5);
  EXPECT_TRUE(logEntries().empty());

  // A designer posted under its own type is found as well.
  posted->isFollowing = false;
  // This time the payload is a shared_ptr<Designer>, which must match as well.
  postFollow({{UserInfoKey::kDesigner, posted}});
  EXPECT_FALSE(inCache->isFollowing);
}

TEST_F(DesignerTest, FollowNotificationWithoutADesignerIsLoggedByEveryRecord) {
  auto a = Designer::make("d1", "a");
  auto b = Designer::make("d2", "b");
  // None of the three posts carries a usable designer: one has no payload, one has a User with a
  // matching id, and one has the id as text. Each live designer logs once per post, so 2 designers
  // times 3 posts gives 6, and no state changes.
  postFollow({});
  postFollow({{UserInfoKey::kDesigner, std::shared_ptr<kit::Object>(User::make("d1", "a"))}});
  postFollow({{UserInfoKey::kDesigner, std::string("d1")}});
  EXPECT_EQ(logged("no updated designer found...", "didUpdateFollowDesigner(_:)"), 6);
  EXPECT_FALSE(a->isFollowing);
}

TEST_F(DesignerTest, ReleasedDesignerNoLongerObserves) {
  const auto before = followObservers();
  auto kept = Designer::make("d1", "a");
  auto released = Designer::make("d1", "b");
  // Creating two designers adds two observers, and resetting one pointer removes its registration,
  // so releasing a designer is enough to unregister it.
  EXPECT_EQ(followObservers(), before + 2);
  released.reset();
  EXPECT_EQ(followObservers(), before + 1);

  auto posted = Designer::make("d1", "a");
  posted->isFollowing = true;
  postFollow({{UserInfoKey::kDesigner, posted}});
  EXPECT_TRUE(kept->isFollowing);
}

TEST_F(DesignerTest, DesignerReleasedDuringDeliveryIsNotCalled) {
  std::shared_ptr<Designer> released;
  // Registered before the designers, so it runs first and releases one of them mid-delivery.
  auto releaser = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateFollowDesigner, nullptr,
      [&](const kit::Notification&) { released.reset(); });
  released = Designer::make("d1", "a");
  auto kept = Designer::make("d1", "b");

  auto posted = Designer::make("d1", "a");
  posted->isFollowing = true;
  postFollow({{UserInfoKey::kDesigner, posted}});
  // The released designer receives nothing, yet kept is still updated, so delivery goes on past an
  // observer freed in the middle of the post.
  EXPECT_EQ(released, nullptr);
  EXPECT_TRUE(kept->isFollowing);
}

TEST_F(DesignerTest, CountrySortsByLowerCasedNameKeepingReplyOrderForEqualNames) {
  // The designer with id 4 is dropped because its id is a number, and id 2, which has no name,
  // sorts first. Lower-cased, "A" sorts before "b". Ids 1 and 5 both lower-case to "b" and keep
  // their reply order, which gives 2, 3, 1, 5.
  json object = {{"country", "France"},
                 {"designers",
                  {{{"designer_id", "1"}, {"designer_name", "b"}},
                   {{"designer_id", "2"}},
                   {{"designer_id", "3"}, {"designer_name", "A"}},
                   {{"designer_id", 4}},
                   {{"designer_id", "5"}, {"designer_name", "B"}}}}};
  auto item = CountryDesignerItem::parse(object);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->countryName, "France");
  std::vector<std::string> ids;
  for (const auto& designer : item->designerList)
    ids.push_back(designer->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "3", "1", "5"}));
}

TEST_F(DesignerTest, CountryWithoutANameOrAListOfDesigners) {
  // An empty, non-text or missing country refuses the item with exactly one "country name is
  // empty." warning.
  for (const json& refused : {json{{"country", ""}}, json{{"country", 3}}, json::object()}) {
    clearLog();
    EXPECT_FALSE(CountryDesignerItem::parse(refused));
    EXPECT_EQ(logged("country name is empty.", "parse(with:)"), 1);
  }
  // designers given as a single object, or as a list that mixes an object with a number, gives an
  // empty list rather than a partial one, while the item itself is still created.
  for (const json& designers : {json{{"designer_id", "1"}}, json{{{"designer_id", "1"}}, 2}}) {
    auto item = CountryDesignerItem::parse({{"country", "Peru"}, {"designers", designers}});
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->designerList.empty()) << designers;
  }
}

}  // namespace
}  // namespace tavlin
