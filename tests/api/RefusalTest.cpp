// A reply whose status says the request failed is a refusal, whatever data came with it: every
// service reports it as a failure and hands on none of that data, and none stores it.

#include <functional>
#include <optional>
#include <string>

#include "src/api/AppService.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/CommentService.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/FollowService.hpp"
#include "src/api/OffersService.hpp"
#include "src/api/PostService.hpp"
#include "src/api/SearchService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;

ApiReply refusalReplyOf(json value) {
  return ApiReply(kit::JsonResult::success(std::move(value)));
}

// A refusal hands on its status, message and errors, and what a create's key already stored;
// none of the rest.
TEST(ApiReplyRefusalTest, ARefusalIsReadByItsStatusMessageErrorsAndStoredRecordOnly) {
  struct Case {
    json status;
    bool refusal;
  };
  const Case cases[] = {
      {"fail", true}, {"FAIL", true},     {"error", true},       {"", true},       {1, true},
      {false, true},  {"success", false}, {" Success\n", false}, {nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status.dump());
    const auto reply = refusalReplyOf({{"status", c.status},
                                       {"message", "Not allowed"},
                                       {"errors", {{"comment", "Too long"}}},
                                       {"data", {{"comment_id", "c9"}}},
                                       {"stored", {{"comment_id", "c8"}}},
                                       {"response", {{"id", "u-1"}}},
                                       {"offset", 20}});
    EXPECT_EQ(reply.isRefusal(), c.refusal);
    EXPECT_EQ(reply.message(), "Not allowed");
    ASSERT_NE(reply.object("errors"), nullptr);
    ASSERT_NE(reply.object("stored"), nullptr);
    EXPECT_EQ(reply.object("data") != nullptr, !c.refusal);
    EXPECT_EQ(reply.object("response") != nullptr, !c.refusal);
    EXPECT_EQ(reply.member("offset") != nullptr, !c.refusal);
    ASSERT_NE(reply.envelope(), nullptr);
    EXPECT_EQ(reply.envelope()->contains("data"), !c.refusal);
    // The log still sees what came.
    EXPECT_NE(reply.description().find("c9"), std::string::npos);
  }
  EXPECT_FALSE(refusalReplyOf({{"data", {{"comment_id", "c9"}}}}).isRefusal()) << "no status";
  EXPECT_FALSE(refusalReplyOf(json::array({"fail"})).isRefusal());
  EXPECT_FALSE(ApiReply(kit::JsonResult::failure({kit::HttpError::Kind::cannotConnect, 7, "x"}))
                   .isRefusal());
}

class RefusalTest : public support::ApiTestEnvironment {};

json user(const std::string& id) {
  return {{"id", id}, {"username", id + "-name"}};
}

json refusedItem(const std::string& id) {
  return {{"item_id", id}, {"item_name", "Wool coat"}, {"item_price", "89.5"}};
}

json post(const std::string& id) {
  return {{"post_id", id}, {"post_title", "Linen"}, {"post_user_id", "u-7"}};
}

TEST_F(RefusalTest, FailWithDataIsARefusalInEveryService) {
  signIn("u-42");
  using Report = std::function<void(bool refused)>;
  struct Case {
    const char* path;
    // What the refusal carries under "data".
    json data;
    // Sends the request; `report` hears whether the completion read a refusal: a failure that
    // hands on nothing of the data.
    std::function<void(Report)> send;
  };
  const Case cases[] = {
      {"/apis/addCommentForPost",
       {{"comment_id", "c9"}, {"comment", "Nice"}},
       [](Report report) {
         CommentService::addCommentToFeedPost(
             "p1", "Nice", 1.0,
             [report](auto, auto, bool success, auto comment) { report(!success && !comment); });
       }},
      {"/apis/getCommentsByPostId", json::array({{{"comment_id", "c9"}}}),
       [](Report report) {
         CommentService::getCommentsForFeedPost(
             "p1", 0,
             [report](auto, auto, bool success, auto list) { report(!success && list.empty()); });
       }},
      {"/apis/getUserFollowers", json::array({user("u-1")}),
       [](Report report) {
         FollowService::getFollowersOfUser("u-9", [report](auto, auto, bool success, auto list) {
           report(!success && list.empty());
         });
       }},
      {"/apis/getUserList", json::array({user("u-1")}),
       [](Report report) {
         UserService::getUserListByKeyword(0, "an", [report](auto, auto, bool success, auto list) {
           report(!success && list.empty());
         });
       }},
      {"/apis/blockedUserList", json::array({{{"block_user_id", "u-1"}, {"username", "ana"}}}),
       [](Report report) {
         UserService::getBlockedUserListFor("u-42", [report](auto, auto, bool success, auto list) {
           report(!success && list.empty());
         });
       }},
      {"/apis/getUserProfile", user("u-1"),
       [](Report report) {
         UserService::getUserProfileWith(
             "u-1", std::nullopt, [report](auto, auto, bool success, auto found) {
               report(!success && !found && !Factory::shared().userWithID("u-1"));
             });
       }},
      {"/apis/getFeed", json::array({post("p1")}),
       [](Report report) {
         PostService::getFeedPostListWith(0, [report](auto, auto, bool success, auto list) {
           report(!success && list.empty());
         });
       }},
      {"/apis/getFeedById", post("p3"),
       [](Report report) {
         PostService::getFeedPostWithParams(
             {{"user_post_id", "p3"}}, PostService::FeedEndpoint::feedById,
             [report](auto, auto, bool success, auto list) { report(!success && list.empty()); });
       }},
      {"/apis/postUserLike", json::array({user("u-1")}),
       [](Report report) {
         PostService::getLikersOfPost("p1", [report](auto, auto, bool success, auto list) {
           report(!success && list.empty());
         });
       }},
      {"/apis/postFolio",
       {{"UserPost", post("p5")}},
       [](Report report) {
         PostService::createFolioPost(
             "f1", "Look", 1.0,
             [report](auto, auto, bool success, auto created) { report(!success && !created); });
       }},
      {"/apis/getItemById",
       {{"item", refusedItem("i1")}},
       [](Report report) {
         // A caller that holds the item already is told of the refusal too.
         auto held = ClothItem::parse(refusedItem("i1"));
         ClothItemService::getItemInfoWithID(
             std::nullopt, held,
             [report](auto, auto, bool success, auto found) { report(!success && !found); });
       }},
      {"/apis/getFavoriteItems", json::array({refusedItem("i1")}),
       [](Report report) {
         ClothItemService::getFavoritedItemList(
             "u-42", [report](auto result) { report(!result.success && result.items.empty()); });
       }},
      {"/apis/getItemsByCategory", json::array({refusedItem("i1")}),
       [](Report report) {
         FeaturedService::getItemsByCategoryID(
             "c1", 0, FeaturedService::ItemListEndpoint::itemsByCategory,
             [report](auto result) { report(!result.success && result.items.empty()); });
       }},
      {"/apis/getFavoriteDesigners", json::array({{{"designer_id", "d1"}}}),
       [](Report report) {
         DesignerService::getFavoritedDesignerList(
             "u-42",
             [report](auto, auto, bool success, auto list) { report(!success && list.empty()); });
       }},
      {"/apis/countryDesigners",
       json::array({{{"country", "Italy"}, {"designers", {{{"designer_id", "d1"}}}}}}),
       [](Report report) {
         DesignerService::getCountryDesignerList(
             [report](auto countries, bool success) { report(!success && countries.empty()); });
       }},
      {"/apis/getDesignerInfo",
       {{"designer_id", "d7"}, {"designer_name", "Vera"}},
       [](Report report) {
         DesignerService::getDesignerProfileWith(
             "d7", std::nullopt,
             [report](auto, auto, bool success, auto designer) { report(!success && !designer); });
       }},
      {"/apis/getUserFolios", json::array({{{"folio_id", "f1"}, {"folio_title", "Look"}}}),
       [](Report report) {
         FolioItemService::getUserFolioList(
             "u-42", "0", [report](auto, auto, bool success, auto list) {
               report(!success && list.empty() &&
                      !FolioItemService::cachedFolioItems.count("u-42"));
             });
       }},
      {"/apis/getContest",
       {{"id", "c7"}, {"title", "Denim week"}},
       [](Report report) {
         ContestService::getContestAPI(
             [report](auto, auto, bool success, auto contest) { report(!success && !contest); });
       }},
      {"/apis/termsOfUse",
       {{"description", "<p>Terms</p>"}},
       [](Report report) {
         AppService::getTermsOfUse(
             [report](auto, auto, bool success, auto html) { report(!success && !html); });
       }},
      {"/apis/homeSearch", json::array({{{"items", {refusedItem("i1")}}}}),
       [](Report report) {
         SearchService::globalSearchWith("coat", [report](auto result) {
           report(!result.success && result.designers.empty() && result.items.empty());
         });
       }},
      {"/apis/offers", json::array({{{"offer_id", "o1"}, {"title", "Sale"}}}),
       [](Report report) {
         OffersService::OffersList(
             "0", [report](auto result) { report(!result.success && result.records.empty()); });
       }},
      {"/apis/checkGoogleUser", user("u-1"),
       [](Report report) {
         AuthenticationService::checkSocialMediaUserWith(
             {{"gmail_id", "g-1"}}, AuthenticationService::SocialCheckEndpoint::checkGoogleUser,
             [report](auto, auto, bool, auto found) {
               report(!found && !Factory::shared().userWithID("u-1"));
             });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server().reply(c.path, json{{"status", "fail"}, {"message", "Not allowed"}, {"data", c.data}});
    std::optional<bool> refused;
    c.send([&](bool value) { refused = value; });
    waitFor([&] { return refused.has_value(); });
    EXPECT_TRUE(refused.value_or(false));
  }
}

// A request whose only answer is whether it was done counts as done only when the status says
// so: neither a refusal nor a reply without a status is taken for a block, a report or a shop-now
// event that went through.
TEST_F(RefusalTest, DoneOnlyWhenTheStatusSaysSuccess) {
  signIn("u-42");
  using Report = std::function<void(bool)>;
  const std::pair<const char*, std::function<void(Report)>> requests[] = {
      {"/apis/blockUser", [](Report report) { UserService::blockUserWith("u-9", report); }},
      {"/apis/unBlocked", [](Report report) { UserService::unblockUserWith("u-9", report); }},
      {"/apis/feedReport",
       [](Report report) { PostService::reportPostWith("p1", "Report Abuse", report); }},
      {"/apis/itemAnalytics",
       [](Report report) { ClothItemService::logShopNowEvent("i3", report); }},
  };
  const std::pair<json, bool> replies[] = {
      {{{"status", " Success\n"}}, true},
      {{{"status", "fail"}, {"message", "Not allowed"}}, false},
      {{{"message", "Blocked"}}, false},
      {json::object(), false},
  };
  for (const auto& [path, send] : requests) {
    for (const auto& [reply, done] : replies) {
      SCOPED_TRACE(std::string(path) + " " + reply.dump());
      server().reply(path, reply);
      std::optional<bool> success;
      send([&](bool value) { success = value; });
      waitFor([&] { return success.has_value(); });
      EXPECT_EQ(success, done);
    }
  }
}

TEST_F(RefusalTest, ASettingsRefusalChangesNoSetting) {
  const auto before = accentColor;
  server().reply("/apis/getAppSettings",
                 json{{"status", "fail"}, {"data", {{"app_accent_color", "#112233"}}}});
  AppService::getAppSettings();
  ASSERT_TRUE(server().waitForRequests(1));
  waitForReplies();

  EXPECT_EQ(accentColor, before);
  EXPECT_FALSE(defaults().hasValueForKey(UserDefaultsKey::kAccentColor));
}

}  // namespace
