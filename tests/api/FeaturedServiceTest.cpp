/*
 * Tests for FeaturedService that serve each endpoint from a loopback server and collect
 * completions with CompletionRecorder. Each recorder stores every call's arguments as a tuple, so
 * tests can compare whole calls or destructure them. The tests cover header media, featured
 * categories, section texts, promo and category slides, item lists and vote carousels. Each group
 * is checked for the body sent, how loosely typed JSON is read, and what reaches the caller on a
 * dropped transfer, a malformed reply or a time-out. Time-outs are driven by advancing the fixture
 * clock 50 units after the requests are known to be sent.
 */
#include "src/api/FeaturedService.hpp"

#include <map>

#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::FeaturedHeaderMediaType;
using tavlin::FeaturedService;
using tavlin::FeedCategorySlide;
using tavlin::FeedPromoSlide;
using tavlin::FeedText;
using CategoryType = FeaturedService::CategoryType;
using ListEndpoint = FeaturedService::ItemListEndpoint;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;

// Text expected on a time-out, shared by the categories and the item-list endpoints.
constexpr char kFeatureCategoriesTimeout[] =
    "Unable to get feature categories at the moment, please make sure you have internet "
    "connection and try later";
using support::kLateReply;

// A full item as the lists read it. Price, review flag and pass count are text, while dazzo_count
// is a number; the item-list test expects these to read as "$129.0", ReviewStatus::dazzo, 4 and
// 11.
json featuredItemObject(const std::string& id, const std::string& name) {
  return {{"item_id", id},         {"item_name", name},    {"item_designer", "Maren Holt"},
          {"item_price", "129.0"}, {"item_currency", "$"}, {"item_image", {"https://cdn/1.jpg"}},
          {"is_reviewed", "2"},    {"pass_count", "4"},    {"dazzo_count", 11}};
}

class FeaturedServiceTest : public support::ApiTestEnvironment {
 protected:
  using HeaderCalls = support::CompletionRecorder<FeaturedService::HeaderMediaCompletion>;
  using CategoryCalls = support::CompletionRecorder<FeaturedService::CategoriesCompletion>;
  using ListCalls = support::CompletionRecorder<FeaturedService::ItemListCompletion>;
  using VoteCalls = support::CompletionRecorder<FeaturedService::VoteItemsCompletion>;

  // The body of every request sent so far, by path; "<none>" for a request without a body.
  std::map<std::string, json> bodiesByPath() {
    // A later request to the same path overwrites the earlier entry, so only the last body per
    // path is kept.
    std::map<std::string, json> bodies;
    for (const auto& request : server().requests())
      bodies[request.path] = request.body.empty() ? json("<none>") : request.json();
    return bodies;
  }
};

// --- Header media ---

TEST_F(FeaturedServiceTest, HeaderMediaReadsAVideoASlideShowOrNothing) {
  using Slides = std::optional<std::vector<std::string>>;
  struct Case {
    const char* what;
    Reply reply;
    Slides slides;  // image addresses of the slides
    std::optional<std::string> video;
    std::optional<std::string> thumbnail;
    FeaturedHeaderMediaType type;
    bool success;
  };
  // Wraps a body under "response", where the header media is read from.
  const auto response = [](json body) { return Reply::json({{"response", std::move(body)}}); };
  const auto none = FeaturedHeaderMediaType::none;
  // A slide without "file" is skipped. Type 2 without "slideshow" gives an empty list, not
  // nullopt. For video, the first entry holding a file gives the address and no thumbnail is
  // reported; if no entry has a file, the last thumb is reported. An unknown or missing type still
  // succeeds, with type none.
  const Case cases[] = {
      {"slide show, type as text",
       response({{"type", "2"},
                 {"slideshow",
                  {{{"file", "https://cdn/a.jpg"}, {"title", "Autumn"}},
                   {{"title", "no picture"}},
                   {{"file", "https://cdn/b.jpg"}}}}}),
       std::vector<std::string>{"https://cdn/a.jpg", "https://cdn/b.jpg"}, std::nullopt,
       std::nullopt, FeaturedHeaderMediaType::images, true},
      {"slide show without slides", response({{"type", 2}}), std::vector<std::string>{},
       std::nullopt, std::nullopt, FeaturedHeaderMediaType::images, true},
      {"video in the second entry",
       response({{"type", 1},
                 {"video", {{{"thumb", "https://cdn/t1.jpg"}}, {{"file", "https://cdn/v2.mp4"}}}}}),
       std::nullopt, "https://cdn/v2.mp4", std::nullopt, FeaturedHeaderMediaType::video, true},
      {"video list without a file",
       response(
           {{"type", 1},
            {"video", {{{"thumb", "https://cdn/t1.jpg"}}, {{"thumb", "https://cdn/t2.jpg"}}}}}),
       std::nullopt, std::nullopt, "https://cdn/t2.jpg", FeaturedHeaderMediaType::video, true},
      {"unknown type", response({{"type", 3}}), std::nullopt, std::nullopt, std::nullopt, none,
       true},
      {"type that is no number", response({{"type", "video"}}), std::nullopt, std::nullopt,
       std::nullopt, none, true},
      {"no type", response(json::object()), std::nullopt, std::nullopt, std::nullopt, none, true},
      // The failures reach the caller now instead of leaving the header waiting.
      {"no response object", Reply::json({{"status", "success"}}), std::nullopt, std::nullopt,
       std::nullopt, none, false},
      {"bare number", Reply::json(5), std::nullopt, std::nullopt, std::nullopt, none, false},
      {"failed transfer", Reply::drop(), std::nullopt, std::nullopt, std::nullopt, none, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the women path, replacing the previous case's reply.
    server().reply("/apis/getFeaturedHeadSectionWomen", c.reply);
    // A fresh recorder per case, so only() sees just this case's call.
    HeaderCalls calls;
    FeaturedService::fetchHeaderMediasOfType(CategoryType::women, calls.callback());
    waitFor([&] { return calls.count() == 1; });
    const auto& [slides, video, thumbnail, type, success] = calls.only();
    // Reduces the slides to their image addresses, keeping nullopt and an empty list distinct.
    Slides addresses;
    if (slides) {
      addresses.emplace();
      for (const auto& slide : *slides)
        addresses->push_back(slide.imageURL);
    }
    EXPECT_EQ(addresses, c.slides);
    EXPECT_EQ(video, c.video);
    EXPECT_EQ(thumbnail, c.thumbnail);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(success, c.success);
  }
  constexpr char kLabel[] = "fetchHeaderMediasOfType(_:completion:)";
  // Counted over all cases: only the v2 case logs a video address and only the t2 case logs a
  // thumbnail, once each.
  EXPECT_EQ(logged("featured cover video url: https://cdn/v2.mp4", kLabel), 1);
  EXPECT_EQ(logged("featured cover video thumb url: https://cdn/t2.jpg", kLabel), 1);
}

TEST_F(FeaturedServiceTest, HeaderMediaAsksEachVariantWithoutABodyAndReportsItsTimeOut) {
  // One held reply serves all three paths, so nothing answers before the clock moves.
  support::ApiTestEnvironment::HeldReply held(json{{"response", {{"type", 2}}}});
  for (const char* path : {"/apis/getFeaturedHeadSection", "/apis/getFeaturedHeadSectionWomen",
                           "/apis/getFeaturedHeadSectionMen"})
    server().reply(path, held.handler());
  // Signed in, yet the header requests still carry no body.
  signIn();
  HeaderCalls calls;

  for (auto type : {CategoryType::generic, CategoryType::women, CategoryType::men})
    FeaturedService::fetchHeaderMediasOfType(type, calls.callback());
  ASSERT_TRUE(server().waitForRequests(3));
  // After 50 units all three requests have timed out, each giving empty media, type none and
  // success false.
  clock().advance(50);

  EXPECT_EQ(bodiesByPath(),
            (std::map<std::string, json>{{"/apis/getFeaturedHeadSection", "<none>"},
                                         {"/apis/getFeaturedHeadSectionWomen", "<none>"},
                                         {"/apis/getFeaturedHeadSectionMen", "<none>"}}));
  ASSERT_EQ(calls.count(), 3u);
  for (const auto& [slides, video, thumbnail, type, success] : calls.calls()) {
    EXPECT_FALSE(slides || video || thumbnail);
    EXPECT_EQ(type, FeaturedHeaderMediaType::none);
    EXPECT_FALSE(success);
  }
  held.release();
  // When the held reply is released, each path logs it as late and none calls its completion a
  // second time.
  waitFor([&] { return logged(kLateReply, "fetchHeaderMediasOfType(_:completion:)") == 3; });
  EXPECT_EQ(calls.count(), 3u);
}

// --- Featured categories ---

TEST_F(FeaturedServiceTest, FeaturedCategoriesReadDataAndTopLists) {
  // The second data entry has no category_id and is dropped; its sub_categories and the "top" list
  // are read.
  const json tree = {{"status", "success"},
                     {"data",
                      {{{"category_id", "c1"},
                        {"category_name", "Outerwear"},
                        {"category_image", "https://cdn/c1.jpg"},
                        {"sub_categories", {{{"category_id", "c11"}, {"category_name", "Coats"}}}}},
                       {{"category_name", "no identifier"}}}},
                     {"top", {{{"category_id", "t1"}, {"category_name", "Trending"}}}}};
  // Generic gets an empty "data" list and men an empty object, so the two sides of the rule in the
  // comment below are both checked.
  server().reply("/apis/getFeatured", json{{"data", json::array()}});
  server().reply("/apis/getFeaturedWomen", tree);
  server().reply("/apis/getFeaturedMen", json::object());
  CategoryCalls generic, women, men;

  FeaturedService::fetchCategoriesOfType(CategoryType::generic, generic.callback());
  FeaturedService::fetchCategoriesOfType(CategoryType::women, women.callback());
  FeaturedService::fetchCategoriesOfType(CategoryType::men, men.callback());
  waitFor([&] { return generic.count() + women.count() + men.count() == 3; });

  EXPECT_EQ(bodiesByPath(), (std::map<std::string, json>{{"/apis/getFeatured", "<none>"},
                                                         {"/apis/getFeaturedWomen", "<none>"},
                                                         {"/apis/getFeaturedMen", "<none>"}}));
  {
    const auto& [error, message, success, data, top] = women.only();
    EXPECT_FALSE(error);
    EXPECT_FALSE(message);
    EXPECT_TRUE(success);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->id, "c1");
    EXPECT_EQ(data[0]->name, "Outerwear");
    ASSERT_TRUE(data[0]->subcategories);
    ASSERT_EQ(data[0]->subcategories->size(), 1u);
    EXPECT_EQ((*data[0]->subcategories)[0]->name, "Coats");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->id, "t1");
  }
  // An empty "data" list is an answer; an object with neither list is not.
  EXPECT_TRUE(generic.only().success);
  EXPECT_TRUE(generic.only().data.empty());
  EXPECT_FALSE(men.only().success);
}

TEST_F(FeaturedServiceTest, FeaturedCategoriesFailOnTransferAndTimeOut) {
  // A dropped transfer fails at once with no message, while the hung request fails only when the
  // clock passes the time-out.
  server().reply("/apis/getFeaturedWomen", Reply::drop());
  server().reply("/apis/getFeaturedMen", Reply::hang());
  CategoryCalls failed, timedOut;

  FeaturedService::fetchCategoriesOfType(CategoryType::women, failed.callback());
  FeaturedService::fetchCategoriesOfType(CategoryType::men, timedOut.callback());
  waitFor([&] { return failed.count() == 1; });
  // Both requests must be sent before the clock moves, or the men request could start after the
  // time-out window.
  ASSERT_TRUE(server().waitForRequests(2));
  clock().advance(50);

  EXPECT_EQ(failed.only(), CategoryCalls::Values(std::nullopt, std::nullopt, false, {}, {}));
  EXPECT_EQ(timedOut.only(),
            CategoryCalls::Values(std::nullopt, kFeatureCategoriesTimeout, false, {}, {}));
}

// --- Section texts and slides ---

TEST_F(FeaturedServiceTest, TextContentSendsTheTabAndTheUserOrNullAndFillsTheSections) {
  // "single_image" carries a numeric rank, and "designer_text" has only a title.
  const json reply = {
      {"status", "success"},
      {"data",
       {{"user_text", {{"title", "Stylists"}, {"text", "People to follow"}}},
        {"designer_text", {{"title", "Designers"}}},
        {"single_image", {{"title", "Sale"}, {"image", "https://cdn/s.jpg"}, {"rank", 1}}},
        {"single_image_top",
         {{"title", "New in"},
          {"text", "Fresh drops"},
          {"image", "https://cdn/top.jpg"},
          {"url", "https://shop.example/new"}}},
        {"voting_text", {{"title", "Vote"}, {"text", "Pick one"}}},
        {"home_country_text", {{"title", "Near you"}, {"text", "Local labels"}}}}}};
  server().reply("/apis/textContent", reply);
  support::CompletionRecorder<FeaturedService::TextContentCompletion> calls;

  FeaturedService::getTextContent("Men", calls.callback());
  waitFor([&] { return calls.count() == 1; });
  // The first request goes out signed out, the second signed in as u-42.
  signIn("u-42");
  FeaturedService::getTextContent("Women", calls.callback());
  waitFor([&] { return calls.count() == 2; });

  std::vector<json> bodies;
  for (const auto& request : server().requests())
    bodies.push_back(request.json());
  // Sorted so the comparison does not depend on the order the server recorded the requests.
  std::sort(bodies.begin(), bodies.end());
  // Signed out, user_id is sent as JSON null, not left out.
  EXPECT_EQ(bodies, (std::vector<json>{{{"type", "Men"}, {"user_id", nullptr}},
                                       {{"type", "Women"}, {"user_id", "u-42"}}}));
  FeedText expected;
  expected.userTitle = "Stylists";
  expected.userSubtitle = "People to follow";
  expected.designerListTitle = "Designers";
  // "single_image" holds a number, so none of its four fields is filled.
  expected.singleTopImageTitle = "New in";
  expected.singleTopImageSubtitle = "Fresh drops";
  expected.singleTopImageUrl = "https://cdn/top.jpg";
  expected.singleTopImageExternalUrl = "https://shop.example/new";
  expected.votingTitle = "Vote";
  expected.votingSubtitle = "Pick one";
  expected.countryTitle = "Near you";
  expected.countrySubtitle = "Local labels";
  EXPECT_EQ(std::get<0>(calls.calls()[0]), expected);
  // Both tabs got the same reply, so both give the same FeedText.
  EXPECT_EQ(std::get<0>(calls.calls()[1]), expected);
}

TEST_F(FeaturedServiceTest, PromoSlidesAreReadFromTextOnlyLists) {
  // " 1" has a leading space, and the third women slide has no url.
  server().reply(
      "/apis/appSlider",
      json{
          {"data",
           {{"women",
             {{{"url", "https://shop.example/a"}, {"image", "https://cdn/a.jpg"}, {"screen", "1"}},
              {{"url", "https://shop.example/b"}, {"image", "https://cdn/b.jpg"}, {"screen", " 1"}},
              {{"image", "https://cdn/c.jpg"}}}},
            // One numeric value empties the whole list.
            {"men", {{{"image", "https://cdn/m.jpg"}, {"screen", 1}}}}}}});
  support::CompletionRecorder<FeaturedService::PromoSlidesCompletion> calls;

  FeaturedService::getPromoSlides(calls.callback());
  waitFor([&] { return calls.count() == 1; });

  // The slider request is sent with an empty body.
  EXPECT_EQ(onlyRequest().body, "");
  const auto& [women, men] = calls.only();
  ASSERT_EQ(women.size(), 3u);
  // Built from the same JSON through FeedPromoSlide's constructor, so the service's reading must
  // match what that constructor produces.
  EXPECT_EQ(women[0], (FeedPromoSlide(json{{"url", "https://shop.example/a"},
                                           {"image", "https://cdn/a.jpg"},
                                           {"screen", "1"}})));
  EXPECT_TRUE(women[0].shouldShowMyVrell);
  EXPECT_EQ(women[0].externalUrl, "https://shop.example/a");
  EXPECT_FALSE(women[1].shouldShowMyVrell);
  // A missing url becomes an empty text.
  EXPECT_EQ(women[2].externalUrl, "");
  EXPECT_EQ(women[2].imageUrl, "https://cdn/c.jpg");
  EXPECT_TRUE(men.empty());
}

TEST_F(FeaturedServiceTest, PromoSlideFlagRules) {
  struct Case {
    json screen;
    bool expected;
  };
  // Only the number 1, the exact text "1" and true set the flag. 2, " 1", "01", false and null all
  // leave it off.
  const Case cases[] = {{1, true},     {"1", true},   {true, true},   {2, false},
                        {" 1", false}, {"01", false}, {false, false}, {nullptr, false}};
  for (const auto& c : cases)
    EXPECT_EQ(FeedPromoSlide(json{{"screen", c.screen}}).shouldShowMyVrell, c.expected) << c.screen;
}

TEST_F(FeaturedServiceTest, CategorySlidesKeepEveryEntry) {
  // Unlike promo slides, a numeric value here does not empty the list: the women entry is kept
  // with an empty identifier.
  server().reply("/apis/appSlideCategories",
                 json{{"data",
                       {{"men",
                         {{{"category_id", "g7"},
                           {"name", "Sneakers"},
                           {"url", "https://shop.example/s"},
                           {"image", "https://cdn/s.jpg"}}}},
                        {"women", {{{"category_id", 12}, {"name", "Dresses"}}}}}}});
  support::CompletionRecorder<FeaturedService::CategorySlidesCompletion> calls;

  FeaturedService::getCategorySlides(calls.callback());
  waitFor([&] { return calls.count() == 1; });

  EXPECT_EQ(onlyRequest().body, "");
  const auto& [women, men] = calls.only();
  ASSERT_EQ(women.size(), 1u);
  EXPECT_EQ(women[0].categoryID, "") << "a numeric identifier is no text";
  EXPECT_EQ(women[0].name, "Dresses");
  ASSERT_EQ(men.size(), 1u);
  FeedCategorySlide expected;
  expected.categoryID = "g7";
  expected.name = "Sneakers";
  // enternalUrl is the field's name as declared.
  expected.enternalUrl = "https://shop.example/s";
  expected.imageUrl = "https://cdn/s.jpg";
  EXPECT_EQ(men[0], expected);
}

TEST_F(FeaturedServiceTest, SectionRequestsGiveEmptyValuesOnFailureAndTimeOut) {
  // Dropped, hung and a bare JSON string, one failure per section request.
  server().reply("/apis/textContent", Reply::drop());
  server().reply("/apis/appSlider", Reply::hang());
  server().reply("/apis/appSlideCategories", Reply::json("fragment"));
  support::CompletionRecorder<FeaturedService::TextContentCompletion> text;
  support::CompletionRecorder<FeaturedService::PromoSlidesCompletion> promo;
  support::CompletionRecorder<FeaturedService::CategorySlidesCompletion> categories;

  FeaturedService::getTextContent("Women", text.callback());
  FeaturedService::getPromoSlides(promo.callback());
  FeaturedService::getCategorySlides(categories.callback());
  // The dropped and the string replies finish without the clock; the hung slider needs the clock
  // to pass 50 units.
  waitFor([&] { return text.count() == 1 && categories.count() == 1; });
  ASSERT_TRUE(server().waitForRequests(3));
  clock().advance(50);

  // Each failure hands over default-built values.
  EXPECT_EQ(std::get<0>(text.only()), FeedText{});
  EXPECT_EQ(promo.only(), decltype(promo)::Values{});
  EXPECT_EQ(categories.only(), decltype(categories)::Values{});
}

// --- Item lists ---

TEST_F(FeaturedServiceTest, ItemListsSendTheirParametersWithNumbersAndTheirPath) {
  // Every list endpoint answers an empty list, so only the request bodies differ.
  server().reply("/apis/getFeaturedItems", json{{"data", json::array()}});
  server().reply("/apis/getItemsByCategory", json{{"data", json::array()}});
  server().reply("/apis/getItemsByMenWomenCategory", json{{"data", json::array()}});
  server().reply("/apis/tagItems", json{{"data", json::array()}});
  server().reply("/apis/seeMoreItems", json{{"data", json::array()}});
  ListCalls calls;

  // A first page with nobody signed in, then further pages with the count already held.
  FeaturedService::getItemsByCategoryID("c1", 0, ListEndpoint::featuredItems, calls.callback());
  waitFor([&] { return calls.count() == 1; });
  signIn("u-42");
  FeaturedService::getItemsByCategoryID("c2", 20, ListEndpoint::itemsByCategory, calls.callback());
  FeaturedService::getItemsByCategoryID("g3", 40, ListEndpoint::itemsByMenWomenCategory,
                                        calls.callback());
  FeaturedService::getTagItemList("t4", 20, calls.callback());
  FeaturedService::getMoreVoteItems("Women", 1, 0, calls.callback());
  waitFor([&] { return calls.count() == 5; });

  // Offsets and position are sent as numbers, and each endpoint has its own id key: category_id,
  // tag_id, or type with position.
  EXPECT_EQ(bodiesByPath(),
            (std::map<std::string, json>{
                {"/apis/getFeaturedItems", {{"category_id", "c1"}, {"offset", 0}}},
                {"/apis/getItemsByCategory",
                 {{"category_id", "c2"}, {"offset", 20}, {"user_id", "u-42"}}},
                {"/apis/getItemsByMenWomenCategory",
                 {{"category_id", "g3"}, {"offset", 40}, {"user_id", "u-42"}}},
                {"/apis/tagItems", {{"tag_id", "t4"}, {"offset", 20}, {"user_id", "u-42"}}},
                {"/apis/seeMoreItems",
                 {{"type", "Women"}, {"position", 1}, {"offset", 0}, {"user_id", "u-42"}}}}));
  for (const auto& call : calls.calls())
    EXPECT_EQ(call, ListCalls::Values(std::nullopt, std::nullopt, true, std::nullopt, {}));
}

TEST_F(FeaturedServiceTest, ItemListsReadItemsWithoutAStatus) {
  // The middle entry has no item_id and is dropped.
  const json items = {featuredItemObject("i1", "Trench coat"),
                      {{"item_name", "no identifier"}},
                      featuredItemObject("i2", "Silk scarf")};
  server().reply("/apis/getFeaturedItems", json{{"data", items}});
  // "data" here is one object, not a list, so this list fails despite status success.
  server().reply("/apis/tagItems", json{{"status", "success"}, {"data", {{"item_id", "x"}}}});
  server().reply("/apis/getItemsByCategory", Reply::drop());
  ListCalls featured, tagged, failed;

  FeaturedService::getItemsByCategoryID("c1", 0, ListEndpoint::featuredItems, featured.callback());
  FeaturedService::getTagItemList("t4", 0, tagged.callback());
  FeaturedService::getItemsByCategoryID("c2", 0, ListEndpoint::itemsByCategory, failed.callback());
  waitFor([&] { return featured.count() + tagged.count() + failed.count() == 3; });

  const auto& [error, message, success, title, read] = featured.only();
  EXPECT_TRUE(success);
  EXPECT_FALSE(title);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]->id, "i1");
  // The item name becomes the subtitle and the designer becomes the title.
  EXPECT_EQ(read[0]->subtitle, "Trench coat");
  EXPECT_EQ(read[0]->title, "Maren Holt");
  // The currency is put before the price text.
  EXPECT_EQ(read[0]->priceText(), "$129.0");
  EXPECT_EQ(read[0]->reviewStatus, tavlin::ReviewStatus::dazzo);
  EXPECT_EQ(read[0]->dazzoCount, 11);
  EXPECT_EQ(read[0]->passCount, 4);
  EXPECT_EQ(read[1]->id, "i2");
  // "data" that is an object, not a list of objects, and a failed transfer fail the list.
  EXPECT_EQ(tagged.only(), ListCalls::Values(std::nullopt, std::nullopt, false, std::nullopt, {}));
  EXPECT_EQ(failed.only(), ListCalls::Values(std::nullopt, std::nullopt, false, std::nullopt, {}));
}

TEST_F(FeaturedServiceTest, SeeMoreListCarriesItsTitle) {
  struct Case {
    const char* what;
    json reply;
    bool success;
    std::optional<std::string> title;
    std::size_t items;
  };
  // A title is passed on even when a missing "data" fails the list; a numeric title is dropped.
  const Case cases[] = {
      {"title and items",
       {{"title", "Best coats"}, {"data", {featuredItemObject("i1", "Coat")}}},
       true,
       "Best coats",
       1},
      {"title without data", {{"title", "Best coats"}}, false, "Best coats", 0},
      {"numeric title", {{"title", 7}, {"data", json::array()}}, true, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply("/apis/seeMoreItems", c.reply);
    ListCalls calls;
    FeaturedService::getMoreVoteItems("Men", 0, 0, calls.callback());
    waitFor([&] { return calls.count() == 1; });
    const auto& [error, message, success, title, items] = calls.only();
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(items.size(), c.items);
  }
}

TEST_F(FeaturedServiceTest, ItemListsTimeOutWithTheFeatureCategoriesText) {
  // All three hang, so only the clock ends them.
  server().reply("/apis/tagItems", Reply::hang());
  server().reply("/apis/seeMoreItems", Reply::hang());
  server().reply("/apis/getItemsByMenWomenCategory", Reply::hang());
  ListCalls calls;

  FeaturedService::getTagItemList("t4", 0, calls.callback());
  FeaturedService::getMoreVoteItems("Women", 0, 0, calls.callback());
  FeaturedService::getItemsByCategoryID("g1", 0, ListEndpoint::itemsByMenWomenCategory,
                                        calls.callback());
  ASSERT_TRUE(server().waitForRequests(3));
  clock().advance(50);

  ASSERT_EQ(calls.count(), 3u);
  for (const auto& call : calls.calls())
    EXPECT_EQ(call,
              ListCalls::Values(std::nullopt, kFeatureCategoriesTimeout, false, std::nullopt, {}));
}

// --- Vote carousels ---

TEST_F(FeaturedServiceTest, VoteCarouselsNeedAUserAndReadBothTabs) {
  server().reply("/apis/votingList",
                 json{{"data",
                       {{"women",
                         {{{"item_id", "i1"}, {"vote_id", "v1"}, {"collection", "Coats"}},
                          {{"vote_id", "no item"}},
                          {{"item_id", "i2"}, {"vote_id", "v1"}}}}}}});
  VoteCalls calls;

  // Signed out, the call completes before returning, with empty values and no request sent.
  FeaturedService::getVoteItems(0, calls.callback());
  ASSERT_EQ(calls.count(), 1u) << "answered at once";
  EXPECT_EQ(calls.calls()[0], VoteCalls::Values{});
  signIn("u-42");
  FeaturedService::getVoteItems(1, calls.callback());
  waitFor([&] { return calls.count() == 2; });

  // onlyRequest shows that just the signed-in call reached the server, sending position as a
  // number and the user.
  EXPECT_EQ(onlyRequest().json(), (json{{"position", 1}, {"user_id", "u-42"}}));
  const auto& [women, men] = calls.calls()[1];
  // The entry without item_id is dropped, "collection" becomes the title, and the missing "men"
  // list gives an empty carousel.
  ASSERT_EQ(women.size(), 2u);
  EXPECT_EQ(women[0]->id, "i1");
  EXPECT_EQ(women[0]->voteID, "v1");
  EXPECT_EQ(women[0]->title, "Coats");
  EXPECT_EQ(women[1]->id, "i2");
  EXPECT_TRUE(men.empty());
}

}  // namespace
