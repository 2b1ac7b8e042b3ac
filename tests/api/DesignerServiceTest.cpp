/*
 * Tests for DesignerService that answer its requests from a loopback server and drive time with
 * the fixture's clock and work queue. A helper builds each reply page from designer ids and an
 * optional offset, and another records every completion call as a ListResult. Each test checks
 * three things: the request bodies the server saw, the ids handed back, and how many times a log
 * line appeared. The list tests advance the clock past the page time-out and drain the queue
 * before asserting, so a stray second completion would show up as a second result.
 */
#include "src/api/DesignerService.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiRequest.hpp"
#include "src/model/Factory.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;
using Reply = support::LoopbackServer::Reply;
using ListType = tavlin::DesignerListType;

// Path the list tests answer on; every page of a chained load is sent here.
constexpr char kListPath[] = "/apis/getDesignersList";
// Label passed to logged() when counting the list's log lines, both the call line and the
// late-reply line.
constexpr char kListLabel[] = "getDesignerList(listType:offset:shouldLoadAll:categoryId:_:)";

// Smallest designer object the service reads: an id and a username derived from it, e.g. "d1"
// gives "d1-name".
json designer(const std::string& id) {
  return {{"designer_id", id}, {"designer_username", id + "-name"}};
}

// Passing nullptr as offset leaves the key out, which is the "offset missing" case; a string such
// as "20" is kept as text, which is the "offset as text" case.
json page(std::vector<std::string> ids, json offset) {
  json data = json::array();
  for (const auto& id : ids)
    data.push_back(designer(id));
  json reply = {{"status", "success"}, {"data", data}};
  if (!offset.is_null())
    reply["offset"] = offset;
  return reply;
}

// Keeps the reply order and any repeated ids, so tests can see duplicates across pages.
std::vector<std::string> idsOf(const DesignerService::DesignerList& designers) {
  std::vector<std::string> ids;
  for (const auto& d : designers)
    ids.push_back(d->id);
  return ids;
}

// One completion call: its message, its success flag and the designer ids in order.
struct ListResult {
  std::optional<std::string> message;
  bool success = true;
  std::vector<std::string> ids;
};

class DesignerServiceTest : public support::ApiTestEnvironment {
 protected:
  // Answers each page of the designer list by the offset it asks for.
  void servePages(std::map<std::int64_t, json> pages) {
    // The map is captured by value, so it outlives servePages. A request without "offset" looks up
    // -1. Any offset with no page gets an empty page with offset 0, which ends any chain.
    server().reply(kListPath, [pages](const support::LoopbackServer::Request& request) {
      auto found = pages.find(request.json().value("offset", -1));
      return found == pages.end() ? Reply::json(page({}, 0)) : Reply::json(found->second);
    });
  }

  // The first and last parameters are ignored; the designers are reduced to their ids. The lambda
  // captures this, so it must not run after the fixture is gone.
  DesignerService::DesignerListCompletion record() {
    return [this](auto, std::optional<std::string> message, bool success, auto designers) {
      results.push_back({std::move(message), success, idsOf(designers)});
    };
  }

  // Bodies come back in the order the server recorded the requests, across every test step so far.
  std::vector<json> sentBodies() {
    std::vector<json> bodies;
    for (const auto& request : server().requests())
      bodies.push_back(request.json());
    return bodies;
  }

  std::vector<ListResult> results;
};

// Offsets 0, 20 and 40 chain three pages, and the third page's offset 0 stops the chain. The four
// designers arrive in one completion.
TEST_F(DesignerServiceTest, LoadAllChainsThreePagesKeepingTheCategory) {
  servePages({{0, page({"d1", "d2"}, 20)}, {20, page({"d3"}, 40)}, {40, page({"d4"}, 0)}});

  DesignerService::getDesignerList(ListType::women, 0, true, "c7", record());
  // Advancing 60 goes past the 50-unit page time-out seen in the time-out test, so a second
  // completion would be caught by the size check.
  waitFor([&] { return !results.empty(); });
  clock().advance(60);
  queue().runUntilIdle();

  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].ids, (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
  // With loadAll, the single final completion carries success false and no message, even though
  // every page succeeded.
  EXPECT_FALSE(results[0].success);
  EXPECT_FALSE(results[0].message);
  const auto bodies = sentBodies();
  ASSERT_EQ(bodies.size(), 3u);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // json(20 * i) is numeric, so a text offset would fail here: 0, 20, 40 for pages 0, 1, 2.
    EXPECT_EQ(bodies[i]["offset"], json(20 * i)) << "a number";
    EXPECT_EQ(bodies[i]["category_id"], "c7") << "page " << i;
    EXPECT_EQ(bodies[i]["designer_type"], "Women");
  }
  EXPECT_EQ(logged("calling designer list api... type: Women", kListLabel), 3);
}

// Each case starts from offset 0 with loadAll mostly on, and checks how many requests the chain
// sent before stopping.
TEST_F(DesignerServiceTest, ChainEndsAtTheFirstPageThatGivesNoWayForward) {
  struct Case {
    const char* name;
    bool loadAll;
    std::map<std::int64_t, json> pages;
    std::size_t requests;
    std::vector<std::string> ids;
  };
  // A chain stops in any of these cases: an empty page, an offset of 0, a missing offset, an
  // offset given as text, a repeated or lower offset, loadAll off, or a page whose ids were all
  // seen before. The last case sends two requests even though page 40 exists, and the duplicate
  // ids are still handed back.
  const Case cases[] = {
      {"empty first page", true, {{0, page({}, 20)}}, 1, {}},
      {"offset 0", true, {{0, page({"d1"}, 0)}}, 1, {"d1"}},
      {"offset missing", true, {{0, page({"d1"}, nullptr)}}, 1, {"d1"}},
      {"offset as text", true, {{0, page({"d1"}, "20")}}, 1, {"d1"}},
      {"offset repeated", true, {{0, page({"d1"}, 20)}, {20, page({"d2"}, 20)}}, 2, {"d1", "d2"}},
      {"offset going back", true, {{0, page({"d1"}, 20)}, {20, page({"d2"}, 10)}}, 2, {"d1", "d2"}},
      {"one page asked for", false, {{0, page({"d1"}, 20)}}, 1, {"d1"}},
      {"a page that brings nobody new",
       true,
       {{0, page({"d1", "d2"}, 20)}, {20, page({"d2", "d1"}, 40)}, {40, page({"d3"}, 60)}},
       2,
       {"d1", "d2", "d2", "d1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // results and the server's request log persist across cases, so each case clears one and
    // counts from a baseline for the other.
    results.clear();
    servePages(c.pages);
    const auto before = server().requestCount();

    DesignerService::getDesignerList(ListType::all, 0, c.loadAll, "", record());
    waitFor([&] { return !results.empty(); });
    clock().advance(60);
    queue().runUntilIdle();

    EXPECT_EQ(server().requestCount() - before, c.requests);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ids, c.ids);
    EXPECT_FALSE(results[0].success);
  }
}

TEST_F(DesignerServiceTest, FullPagesWithGrowingOffsetsStopAtThePageLimit) {
  // Every page the same full page, or every page new designers: the offset always moves on.
  DesignerService::loadAllPageLimit = 5;
  for (const bool repeats : {true, false}) {
    SCOPED_TRACE(repeats ? "the same page" : "new designers on every page");
    results.clear();
    const auto before = server().requestCount();
    server().reply(kListPath, [repeats](const support::LoopbackServer::Request& request) {
      // A missing offset reads as 0 here, unlike servePages' -1.
      const auto offset = request.json().value("offset", std::int64_t{0});
      const auto first = repeats ? std::int64_t{0} : offset;
      return Reply::json(
          page({"d" + std::to_string(first), "d" + std::to_string(first + 1)}, offset + 2));
    });

    DesignerService::getDesignerList(ListType::all, 0, true, "", record());
    waitFor([&] { return !results.empty(); });

    // Repeated ids stop the chain after the second page, while fresh ids run until the limit of 5.
    // Each page holds two ids, so 4 or 10 are expected.
    const auto pages = repeats ? 2u : 5u;
    EXPECT_EQ(server().requestCount() - before, pages);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ids.size(), 2 * pages);
  }
}

TEST_F(DesignerServiceTest, LaterPageTimingOutEndsTheChainWithTheEarlierPages) {
  // HeldReply keeps the second page's answer back until release().
  HeldReply second(page({"d9"}, 0));
  server().reply(kListPath, [held = second.handler()](const auto& request) {
    // Only the first page is answered at once; every later offset waits on the held reply.
    return request.json()["offset"] == 0 ? Reply::json(page({"d1", "d2"}, 20)) : held(request);
  });

  DesignerService::getDesignerList(ListType::all, 0, true, "", record());
  ASSERT_TRUE(server().waitForRequests(1));
  // The second request is sent only after the first page is read, so the test waits for it before
  // starting the clock.
  waitFor([&] { return server().requestCount() == 2; });
  // The time-out fires after exactly 50 units: at 49 nothing has completed, and one more unit
  // gives the single completion.
  clock().advance(49);
  EXPECT_TRUE(results.empty());
  clock().advance(1);
  ASSERT_EQ(results.size(), 1u);
  second.release();
  // The released reply arrives after the time-out, is logged as late, and does not call the
  // completion again.
  waitFor([&] { return logged(ApiRequest::kLateReplyText, kListLabel) == 1; });
  queue().runUntilIdle();

  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].ids, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_FALSE(results[0].message) << "a later page's time-out text is not passed on";
  EXPECT_EQ(server().requestCount(), 2u);
}

// Only the exact text "success" counts as success. "Success" fails but still hands back d1, while
// "fail" hands back no designers.
TEST_F(DesignerServiceTest, KeywordListJudgesTheStatusExactlyAndARefusalKeepsNoDesigners) {
  for (const char* status : {"fail", "Success", "success"}) {
    auto reply = page({"d1"}, nullptr);
    reply["status"] = status;
    server().reply("/apis/getDesignersListByKeyword", reply);
    results.clear();
    DesignerService::getDesignerListByKeyword("coat", record());
    waitFor([&] { return !results.empty(); });
    EXPECT_EQ(results[0].success, std::string(status) == "success") << status;
    EXPECT_EQ(results[0].ids, std::string(status) == "fail" ? std::vector<std::string>{}
                                                            : std::vector<std::string>{"d1"})
        << status;
  }
}

// The second group has no "country" key and is dropped, leaving Italy with its two designers.
TEST_F(DesignerServiceTest, CountryGroupsAreRead) {
  server().reply("/apis/countryDesigners",
                 json{{"data",
                       {{{"country", "Italy"}, {"designers", {designer("d1"), designer("d2")}}},
                        {{"designers", {designer("d3")}}}}}});
  std::vector<std::shared_ptr<CountryDesignerItem>> countries;
  std::optional<bool> success;

  DesignerService::getCountryDesignerList([&](auto groups, bool ok) {
    countries = std::move(groups);
    success = ok;
  });
  waitFor([&] { return success.has_value(); });

  EXPECT_TRUE(*success);
  ASSERT_EQ(countries.size(), 1u);
  EXPECT_EQ(countries[0]->countryName, "Italy");
  EXPECT_EQ(countries[0]->designerList.size(), 2u);
}

// Reply::raw sends each body unparsed. Null, an array, a string and a number all fail with no
// groups, while an empty object succeeds with none.
TEST_F(DesignerServiceTest, CountryListFailsForAReplyThatIsNotAnObject) {
  struct Case {
    const char* body;
    bool success;
  };
  const Case cases[] = {
      {"null", false}, {"[]", false}, {"\"Italy\"", false},
      {"42", false},   {"{}", true},  // an object without a list: no countries, but an answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    server().reply("/apis/countryDesigners", Reply::raw(c.body, 200, "application/json"));
    std::optional<std::pair<std::size_t, bool>> outcome;
    DesignerService::getCountryDesignerList(
        [&](auto groups, bool ok) { outcome.emplace(groups.size(), ok); });
    waitFor([&] { return outcome.has_value(); });
    EXPECT_EQ(*outcome, std::make_pair(std::size_t{0}, c.success));
  }
}

TEST_F(DesignerServiceTest, ProfileReplacesTheCachedDesignerAndStampsIt) {
  // The cached d7 must be replaced by the loaded object, not kept next to it.
  auto cached = Designer::make("d7", "old");
  Factory::shared().add(cached);
  // Moving the clock makes the stamp check show that the time is taken when the reply is read, not
  // when the fixture started.
  clock().advance(1000);
  // A reply without status is judged by its `data`.
  server().reply("/apis/getDesignerInfo",
                 json{{"data", {{"designer_id", "d7"}, {"designer_name", "Vera"}}}});
  std::shared_ptr<Designer> loaded;
  std::optional<bool> success;

  DesignerService::getDesignerProfileWith(std::nullopt, "vera", [&](auto, auto, bool ok, auto d) {
    success = ok;
    loaded = std::move(d);
  });
  waitFor([&] { return success.has_value(); });

  EXPECT_TRUE(*success);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->id, "d7");
  // The reply has no designer_username, so the name used for the request fills it.
  EXPECT_EQ(loaded->username, "vera") << "the requested name where the reply has none";
  EXPECT_EQ(loaded->fullName, "Vera");
  EXPECT_EQ(loaded->networkUpdateTimestamp, kit::Date::now());
  ASSERT_EQ(Factory::shared().designers().size(), 1u);
  // One entry, and it is the very object handed to the completion.
  EXPECT_EQ(Factory::shared().designers()[0], loaded);
}

TEST_F(DesignerServiceTest, FailedProfileLeavesTheCacheAlone) {
  Factory::shared().add(Designer::make("d7", "old"));
  // "data" is a string, not an object, so the profile fails with the service's failure text.
  server().reply("/apis/getDesignerInfo", json{{"status", "success"}, {"data", "d7"}});
  std::optional<std::string> message;

  DesignerService::getDesignerProfileWith("d7", std::nullopt,
                                          [&](auto, auto text, bool, auto) { message = text; });
  waitFor([&] { return message.has_value(); });

  EXPECT_EQ(message, DesignerService::kDesignerProfileFailureText);
  ASSERT_EQ(Factory::shared().designers().size(), 1u);
  EXPECT_EQ(Factory::shared().designers()[0]->username, "old");
}

TEST_F(DesignerServiceTest, ProfileWithoutIdentifierOrNameCompletesAtOnce) {
  int calls = 0;
  // Starts non-null so the check below shows the completion really passed a null designer.
  std::shared_ptr<Designer> loaded = Designer::make("x", "x");
  DesignerService::getDesignerProfileWith(std::nullopt, std::nullopt,
                                          [&](auto, auto, bool success, auto d) {
                                            ++calls;
                                            EXPECT_FALSE(success);
                                            loaded = std::move(d);
                                          });
  // Checked without waitFor: the completion ran before getDesignerProfileWith returned.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(loaded);
}

TEST_F(DesignerServiceTest, FavouriteToggleIsLoggedAndReported) {
  // The favourite call is made by a signed-in user.
  signIn();
  server().reply("/apis/addRemoveFavoriteDesigner",
                 json{{"status", "success"}, {"message", "Designer added to favourites"}});
  std::optional<AddRemoveStatus> status;

  DesignerService::favoriteDesigner("d1", [&](AddRemoveStatus code, auto) { status = code; });
  waitFor([&] { return status.has_value(); });

  EXPECT_EQ(*status, AddRemoveStatus::added);
  // The logged body lists "message" before "status" because nlohmann::json keeps object keys
  // sorted when it serializes.
  EXPECT_EQ(logged("favorite designer response: "
                   R"({"message":"Designer added to favourites","status":"success"})",
                   "favoriteDesigner(with:)"),
            1);
}

TEST_F(DesignerServiceTest, CollectionItemsWithCategoriesAndTotal) {
  struct Case {
    const char* name;
    json reply;
    bool success;
    std::size_t items;
    std::int64_t total;
  };
  // Only "k1" survives: the empty id and the numeric id 5 are both dropped. Its "total" text "3"
  // becomes itemCountInCollection 3.
  const json categories = {{{"id", "k1"}, {"name", "Coats"}, {"total", "3"}},
                           {{"id", ""}, {"name", "Empty"}},
                           {{"id", 5}, {"name", "Number"}}};
  // Items without item_id are dropped (three entries give two). total_items is read from text or
  // number, e.g. "12" and 12 both give 12. Without "data" the result fails even with status
  // success, and "12a" gives a total of 0.
  const Case cases[] = {
      {"items, total as text",
       {{"data", {{{"item_id", "i1"}}, {{"name", "no id"}}, {{"item_id", "i2"}}}},
        {"categories", categories},
        {"total_items", "12"}},
       true,
       2,
       12},
      {"empty list, total as number",
       {{"data", json::array()}, {"categories", categories}, {"total_items", 12}},
       true,
       0,
       12},
      {"no data, total not a number",
       {{"status", "success"}, {"categories", categories}, {"total_items", "12a"}},
       false,
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/getItemsByCollection", c.reply);
    std::optional<bool> success;
    std::vector<std::shared_ptr<ClothItem>> items;
    std::vector<std::shared_ptr<ClothItemCategory>> read;
    // Starts at -1 so a reported total of 0 is told apart from a completion that never set it.
    std::int64_t total = -1;

    DesignerService::getCollectionItems(DesignerService::CollectionItemsEndpoint::itemsByCollection,
                                        std::nullopt, "col1", std::nullopt, 0, [&](auto result) {
                                          success = result.success;
                                          items = std::move(result.items);
                                          read = std::move(result.categories);
                                          total = result.totalItemCount;
                                        });
    waitFor([&] { return success.has_value(); });

    EXPECT_EQ(*success, c.success);
    EXPECT_EQ(items.size(), c.items);
    EXPECT_EQ(total, c.total);
    // The categories are read even in the failing case.
    ASSERT_EQ(read.size(), 1u) << "entries without a text id are skipped";
    EXPECT_EQ(read[0]->id, "k1");
    EXPECT_EQ(read[0]->name, "Coats");
    EXPECT_EQ(read[0]->itemCountInCollection, 3);
  }
}

}  // namespace
