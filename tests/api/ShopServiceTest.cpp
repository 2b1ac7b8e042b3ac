#include "src/api/ShopService.hpp"

#include <vector>

#include "src/api/GenderItemCategoryService.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::GenderItemCategoryService;
using tavlin::ShopService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using ShopRecorder = support::CompletionRecorder<ShopService::ShopListCompletion>;
using GenderRecorder =
    support::CompletionRecorder<GenderItemCategoryService::GenderCategoryCompletion>;

constexpr char kCategoriesTimeoutText[] =
    "Unable to get feature categories at the moment, please make sure you have internet "
    "connection and try later";

json brand(const std::string& id) {
  return {{"category_id", id}, {"designer_featured", 1}};
}
json withChildren(const std::string& id) {
  return {{"category_id", id}, {"child", {{{"category_id", id + "-1"}}}}};
}
json bare(const std::string& id) {
  return {{"category_id", id}};
}

class ShopServiceTest : public support::ApiTestEnvironment {
 protected:
  int loggedStartingWith(std::string_view prefix, std::string_view label) const {
    int count = 0;
    for (const auto& entry : logEntries())
      count += entry.label == label && entry.message.starts_with(prefix);
    return count;
  }

  ShopRecorder::Values shopList(Reply reply, const std::string& offset = "0") {
    server().reply("/apis/newShopCategories", std::move(reply));
    ShopRecorder recorder;
    ShopService::ShopList(offset, recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    return recorder.only();
  }

  GenderRecorder::Values genderTree(const std::string& path,
                                    Reply reply,
                                    GenderItemCategoryService::Endpoint endpoint,
                                    const std::string& gender) {
    server().reply(path, std::move(reply));
    GenderRecorder recorder;
    GenderItemCategoryService::getGenderCategoryItem(endpoint, gender, recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    return recorder.only();
  }
};

std::vector<std::string> ids(const std::vector<std::shared_ptr<tavlin::ShopCategories>>& list) {
  std::vector<std::string> result;
  for (const auto& category : list)
    result.push_back(category->id);
  return result;
}

TEST_F(ShopServiceTest, ShopKeepsBrandAndParentCategoriesAndPassesImageOffsetAndMessage) {
  const auto [error, message, success, image, categories, next] = shopList(
      Reply::json({{"status", "Success\n"},
                   {"message", "ok"},
                   {"image", "https://img.example/head.jpg"},
                   {"offset", 40},
                   {"data", {brand("b1"), bare("x1"), withChildren("p1"), {{"name", "no id"}}}}}),
      "20");

  EXPECT_EQ(onlyRequest().json(), (json{{"offset", "20"}}));
  EXPECT_FALSE(error);
  EXPECT_EQ(message, "ok");
  EXPECT_TRUE(success);
  EXPECT_EQ(image, "https://img.example/head.jpg");
  EXPECT_EQ(ids(categories), (std::vector<std::string>{"b1", "p1"}));
  EXPECT_EQ(next, 40);
  EXPECT_EQ(loggedStartingWith("get Spotlight rawData: {", "tmp-log"), 1);
}

TEST_F(ShopServiceTest, ShopReadsWithoutAStatusAndFallsBackToOffsetZero) {
  struct Case {
    const char* name;
    json reply;
    bool success;
    std::vector<std::string> categories;
  };
  const std::vector<Case> cases{
      {"only bare categories, offset as text",
       {{"status", "success"}, {"offset", "40"}, {"image", "i"}, {"data", {bare("x1")}}},
       true,
       {}},
      {"no status, no offset", {{"data", {brand("b1")}}}, false, {"b1"}},
      // A refusal hands on none of what came with it.
      {"refused with categories", {{"status", "fail"}, {"data", {brand("b1")}}}, false, {}},
      {"data with a text entry", {{"status", "success"}, {"data", {brand("b1"), "x"}}}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [error, message, success, image, categories, next] = shopList(Reply::json(c.reply));
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(ids(categories), c.categories);
    EXPECT_EQ(next, 0);
  }
}

TEST_F(ShopServiceTest, ShopFailuresAndTimeOut) {
  EXPECT_EQ(shopList(Reply::drop()),
            ShopRecorder::Values(std::nullopt, std::nullopt, false, std::nullopt, {}, 0));
  EXPECT_EQ(shopList(Reply::json(json::array())),
            ShopRecorder::Values(std::nullopt, std::nullopt, false, std::nullopt, {}, 0));

  server().reply("/apis/newShopCategories", Reply::hang());
  ShopRecorder recorder;
  const auto before = server().requestCount();
  ShopService::ShopList("0", recorder.callback());
  ASSERT_TRUE(server().waitForRequests(before + 1));
  clock().advance(50);
  EXPECT_EQ(recorder.only(),
            ShopRecorder::Values(std::nullopt,
                                 "Unable to get Spotlight at the moment, please make sure you have "
                                 "internet connection and try later",
                                 false, "", {}, 0));
}

TEST_F(ShopServiceTest, GenderTreeComesFromItsEndpointWithoutBodyOrStatus) {
  const json tree{{"category_id", "w"},
                  {"category_name", "Women"},
                  {"sub_categories", {{{"category_id", "w1"}}}}};
  const auto [message, success, category] =
      genderTree("/apis/WomenCategory", Reply::json({{"data", tree}}),
                 GenderItemCategoryService::Endpoint::womenCategory, "Women");
  const auto men = genderTree("/apis/MenCategory", Reply::json({{"data", tree}}),
                              GenderItemCategoryService::Endpoint::menCategory, "Men");

  const auto requests = server().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/apis/WomenCategory");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[1].path, "/apis/MenCategory");
  EXPECT_EQ(message, "");
  EXPECT_TRUE(success);
  ASSERT_TRUE(category);
  EXPECT_EQ(category->id, "w");
  ASSERT_EQ(category->subcategoies.size(), 1u);
  EXPECT_EQ(category->subcategoies[0]->gender, "Women");
  EXPECT_EQ(std::get<2>(men)->subcategoies[0]->gender, "Men");
}

TEST_F(ShopServiceTest, GenderTreeFailuresAndTimeOut) {
  const auto women = GenderItemCategoryService::Endpoint::womenCategory;
  for (auto reply : {Reply::json({{"status", "success"}, {"data", json::array()}}),
                     Reply::json({{"data", {{"category_name", "no id"}}}}), Reply::drop()}) {
    EXPECT_EQ(genderTree("/apis/WomenCategory", reply, women, "Women"),
              GenderRecorder::Values("", false, nullptr));
  }

  server().reply("/apis/WomenCategory", Reply::hang());
  GenderRecorder recorder;
  const auto before = server().requestCount();
  GenderItemCategoryService::getGenderCategoryItem(women, "Women", recorder.callback());
  ASSERT_TRUE(server().waitForRequests(before + 1));
  clock().advance(50);
  EXPECT_EQ(recorder.only(), GenderRecorder::Values(kCategoriesTimeoutText, false, nullptr));
}

}  // namespace
