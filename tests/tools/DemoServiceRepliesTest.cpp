// The demo service's replies read through the app's own services and readers: every list the
// screens show comes back filled and readable, toggles and votes answer as the app expects, and
// the records carry the fields the screens show.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include <functional>
#include <map>
#include <regex>
#include <span>
#include <set>
#include <string>
#include <type_traits>

#include "src/api/AppService.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/CommentService.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/FollowService.hpp"
#include "src/api/GenderItemCategoryService.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/api/OffersService.hpp"
#include "src/api/PostService.hpp"
#include "src/api/RewardService.hpp"
#include "src/api/SearchService.hpp"
#include "src/api/ShopService.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "platform/ui/Image.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tests/tools/GarmentProbes.hpp"
#include "tools/demo-service/Schema.hpp"

namespace {

using namespace tavlin;

// What a completion said, whatever its shape: its first flag (true when it has none) and the
// size of its first list; of a result value, its success and its main list.
struct Outcome {
  // A completion that passes no bool leaves success true, and one that passes no list leaves count
  // at 0. So a reader with atLeast above 0 fails when its list never arrives, even though success
  // still reads true.
  bool success = true;
  std::size_t count = 0;
};

// A type counts as a list when it has both size() and begin(). std::string has both, so it is
// ruled out by name; otherwise a completion's message text would be taken as its list and its
// length reported as the count.
template <typename T>
constexpr bool isList = requires(const T& value) {
  value.size();
  value.begin();
} && !std::is_same_v<T, std::string>;

// The main list of a result value: the first list it holds.
template <typename Result>
std::size_t mainListSize(const Result& result) {
  // The members are tried in a fixed order: designers, items, records, spotlights, data, then
  // categories. The first one present wins, so a result holding both items and data reports its
  // items. A result with none of these members does not compile, because the last branch names
  // categories.
  if constexpr (requires { result.designers; })
    return result.designers.size();
  else if constexpr (requires { result.items; })
    return result.items.size();
  else if constexpr (requires { result.records; })
    return result.records.size();
  else if constexpr (requires { result.spotlights; })
    return result.spotlights.size();
  else if constexpr (requires { result.data; })
    return result.data.size();
  else
    return result.categories.size();
}

// Only types with a success member can use this overload. A single argument of any other type,
// such as a bool or a vector, goes to the variadic overload below.
template <typename Result>
requires requires(const Result& result) {
  result.success;
}
Outcome summarise(const Result& result) {
  // The flag is copied as it is, even when false, so a result-value reader fails on success unless
  // flagMeansSuccess is off.
  return {.success = result.success, .count = mainListSize(result)};
}

// The arguments are walked left to right by the fold expression. Only the first bool sets success,
// and only the first list sets count. Anything that is neither a bool nor a list, such as a
// message, a status code or a pointer, is passed over. Example: a completion called with (code,
// "ok", true, a vector of 5) yields success true and count 5.
template <typename... Args>
Outcome summarise(const Args&... args) {
  Outcome outcome;
  // These flags keep a later bool or list from overwriting the first one seen; without them the
  // last argument of each kind would win.
  bool sawFlag = false, sawList = false;
  auto visit = [&](const auto& arg) {
    using T = std::decay_t<decltype(arg)>;
    if constexpr (std::is_same_v<T, bool>) {
      if (!sawFlag)
        outcome.success = arg;
      sawFlag = true;
    } else if constexpr (isList<T>) {
      if (!sawList)
        outcome.count = arg.size();
      sawList = true;
    }
  };
  (visit(args), ...);
  // With no bool and no list among the arguments, this is the default Outcome: success true, count
  // 0.
  return outcome;
}

using Report = std::function<void(Outcome)>;

// A completion of any shape that reports its outcome.
auto reporting(Report report) {
  // The generic lambda accepts any argument list, so this one wrapper fits every service's
  // completion signature. It captures report by value, so it stays valid after the reader's
  // request lambda has returned.
  return [report](const auto&... args) { report(summarise(args...)); };
}

// One list the app reads: a label for SCOPED_TRACE, a request that starts the service call, and
// the smallest list length the reply must reach.
struct Reader {
  const char* name;
  // The request is handed the Report to call with the outcome. It must call it exactly once for
  // run() to learn the result.
  std::function<void(Report)> request;
  // A value of 0 checks only that the reply succeeded, for lists the sample data may leave empty.
  std::size_t atLeast;
  // The designer list reports no success flag of its own (it is always false).
  bool flagMeansSuccess = true;
};

// The fixture adds run() on top of the environment's service, sign-in and settle helpers.
class DemoServiceRepliesTest : public support::DemoServiceEnvironment {
 protected:
  // The outcome is written inside the callback before done() is called. Reading it after settle
  // therefore relies on settle not returning until done has been called.
  Outcome run(const Reader& reader) {
    // If the callback never fires, this default stays: count 0, which fails any reader with
    // atLeast above 0.
    Outcome outcome;
    settle([&](auto done) {
      // done is captured by value, so the callback holds its own copy however long after settle's
      // call it runs.
      reader.request([&, done](Outcome result) {
        outcome = result;
        done();
      });
    });
    return outcome;
  }
};

// Every reader runs one after another against the demo service, and each failure is tagged with
// the reader's name.
TEST_F(DemoServiceRepliesTest, EveryListTheAppReadsComesBackFilledAndReadable) {
  // ASSERT ends the test here if sign-in fails, so no reader runs without a signed-in member.
  ASSERT_TRUE(signInAsDemo());
  using CT = FeaturedService::CategoryType;
  using IL = FeaturedService::ItemListEndpoint;
  // Each entry is a name, a request, the minimum count and, optionally, whether success is
  // checked. The designers entry is the only one that sets the last field to false.
  const std::vector<Reader> readers = {
      {"featured categories",
       [](Report r) { FeaturedService::fetchCategoriesOfType(CT::generic, reporting(r)); }, 6},
      {"women's featured categories",
       [](Report r) { FeaturedService::fetchCategoriesOfType(CT::women, reporting(r)); }, 6},
      {"promo slides", [](Report r) { FeaturedService::getPromoSlides(reporting(r)); }, 3},
      {"category slides", [](Report r) { FeaturedService::getCategorySlides(reporting(r)); }, 6},
      {"featured items of a kind",
       [](Report r) { FeaturedService::getItemsByCategoryID("1", 0, IL::featuredItems, reporting(r)); },
       1},
      {"items of a kind",
       [](Report r) { FeaturedService::getItemsByCategoryID("10", 0, IL::itemsByCategory, reporting(r)); },
       2},
      {"items of a gender",
       [](Report r) {
         // Sixteen is one full page here, the same page size the designer-page test below expects
         // from getItemsByCollection.
         FeaturedService::getItemsByCategoryID("2", 0, IL::itemsByMenWomenCategory, reporting(r));
       },
       16},
      {"tag items", [](Report r) { FeaturedService::getTagItemList("12", 0, reporting(r)); }, 1},
      {"more vote items",
       [](Report r) { FeaturedService::getMoreVoteItems("women", 0, 0, reporting(r)); }, 16},
      {"voting deck", [](Report r) { FeaturedService::getVoteItems(0, reporting(r)); }, 4},
      {"items by keyword", [](Report r) { ClothItemService::getItemListByKeyword("Linen", reporting(r)); }, 1},
      {"designers",
       [](Report r) {
         // This reader's fourth field, false, skips the success check, because its completion's
         // flag is always false.
         DesignerService::getDesignerList(tavlin::DesignerListType::all, 0, true, "",
                                          reporting(r));
       },
       16, false},
      {"designers by keyword",
       [](Report r) { DesignerService::getDesignerListByKeyword("studio", reporting(r)); }, 1},
      {"designers by country",
       [](Report r) { DesignerService::getCountryDesignerList(reporting(r)); }, 10},
      {"collection items",
       [](Report r) {
         // Asks for collection items by collection; this one needs at least 9 entries back.
         DesignerService::getCollectionItems(DesignerService::CollectionItemsEndpoint::itemsByCollection,
                                             "1", "10", std::nullopt, 0, reporting(r));
       },
       9},
      {"a designer's items: an empty collection with the designer",
       [](Report r) {
         // This is the same call with a blank argument. It must still fill a 16-entry page, which
         // designer 8's more-than-16 items (checked in the next test) can do.
         DesignerService::getCollectionItems(DesignerService::CollectionItemsEndpoint::itemsByCollection,
                                             "8", "", std::nullopt, 0, reporting(r));
       },
       16},
      {"item categories", [](Report r) { FolioItemService::getClothItemCategories(reporting(r)); }, 2},
      {"the demo member's favourite items",
       [](Report r) { ClothItemService::getFavoritedItemList("1", reporting(r)); }, 6},
      {"the demo member's favourite designers",
       [](Report r) { DesignerService::getFavoritedDesignerList("1", reporting(r)); }, 3},
      {"members", [](Report r) { UserService::getUserListByKeyword(0, "", reporting(r)); }, 10},
      {"followers of a member", [](Report r) { FollowService::getFollowersOfUser("2", reporting(r)); }, 1},
      {"followers of a designer",
       [](Report r) { FollowService::getFollowersOfDesigner("1", reporting(r)); }, 1},
      {"feed", [](Report r) { PostService::getFeedPostListWith(0, reporting(r)); }, 16},
      {"hashtag feed", [](Report r) { PostService::getHashtagPostList("spring", reporting(r)); }, 1},
      {"a member's posts",
       [](Report r) { PostService::getFeedPostList("3", false, 0, reporting(r)); }, 1},
      {"a post by its identifier",
       [](Report r) {
         // An empty user_id asks for the post without naming a viewer; the reply must still hold
         // that one post.
         PostService::getFeedPostWithParams({{"user_id", ""}, {"user_post_id", "1"}},
                                            PostService::FeedEndpoint::feedById, reporting(r));
       },
       1},
      {"likers of a post", [](Report r) { PostService::getLikersOfPost("1", reporting(r)); }, 1},
      {"comments of an item", [](Report r) { CommentService::getCommentsForItem("1", reporting(r)); }, 0},
      {"a member's lookbooks",
       [](Report r) { FolioItemService::getUserFolioList("2", "0", reporting(r)); }, 2},
      {"all lookbooks", [](Report r) { FolioItemService::getAllFolioList(0, reporting(r)); }, 10},
      {"shop categories", [](Report r) { ShopService::ShopList("0", reporting(r)); }, 2},
      {"offers", [](Report r) { OffersService::OffersList("0", reporting(r)); }, 6},
      {"rooms", [](Report r) { OffersService::designerRoomsList("0", "3", reporting(r)); }, 1},
      {"room pins", [](Report r) { OffersService::designerRoomsDetails("0", "1", reporting(r)); }, 3},
      {"spotlight", [](Report r) { SpotLightService::SpotlightList("0", reporting(r)); }, 6},
      {"spotlight from the empty offset",
       [](Report r) { SpotLightService::SpotlightList("", reporting(r)); }, 6},
      {"contest leaderboard",
       [](Report r) { ContestService::getContestLeaderboard("1", reporting(r)); }, 6},
      {"past winners",
       [](Report r) {
         ContestService::getPastContestWinners(ContestService::PastWinnersEndpoint::pastWinners,
                                               reporting(r));
       },
       1},
      {"rewards", [](Report r) { RewardService::getRewards(reporting(r)); }, 4},
      {"live streams", [](Report r) { LiveStreamService::getAllLiveStreamWith("1", reporting(r)); }, 0},
      {"search", [](Report r) { SearchService::globalSearchWith("Silk", reporting(r)); }, 0},
  };
  // The readers share one signed-in session and run in table order, so a toggle or write would
  // leak into later entries; none of these entries makes one.
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    const auto outcome = run(reader);
    // The success check is skipped only where the table says the flag means nothing.
    if (reader.flagMeansSuccess) {
      EXPECT_TRUE(outcome.success);
    }
    // A reply with more entries than atLeast passes; only a shorter list fails.
    EXPECT_GE(outcome.count, reader.atLeast);
  }
}

// Designer 8's item pages must list only that designer's items, cover them all with no repeats,
// and report totals that add up.
TEST_F(DemoServiceRepliesTest, ADesignersItemsPageFilterAndCountStayThatDesigners) {
  // Designer 8 makes women's and men's clothes, in two collections.
  const std::int64_t designerItems =
      demo::Database(service().databaseFile())
          .integer("SELECT count(*) FROM items WHERE designer_id = 8")
          .value_or(0);
  // The check needs more than one page's worth of items, so that offset 16 also returns items and
  // paging is actually exercised.
  ASSERT_GT(designerItems, 16);
  // A missing reply yields a null JSON value; its empty "data" then fails the ASSERT below instead
  // of throwing.
  auto page = [&](const std::string& body) {
    auto reply = post("/apis/getItemsByCollection", body);
    EXPECT_TRUE(reply && reply->status == 200) << body;
    return reply ? nlohmann::json::parse(reply->body) : nlohmann::json();
  };
  // The set gathers item ids across both pages, so an id served on both pages fails its insert.
  std::set<std::string> seen;
  // The offsets are spliced into the body unquoted, so they reach the service as JSON numbers.
  for (const char* offset : {"0", "16"}) {
    SCOPED_TRACE(offset);
    const auto reply =
        page(std::string(R"({"collection_id":"","designer_id":"8","offset":)") + offset + "}");
    // total_items must be the designer's whole count on every page, not the number of rows on that
    // page.
    EXPECT_EQ(reply["total_items"], designerItems);
    ASSERT_FALSE(reply["data"].empty());
    for (const auto& item : reply["data"]) {
      EXPECT_EQ(item["designer_id"], "8");
      EXPECT_TRUE(seen.insert(item["item_id"].get<std::string>()).second) << item["item_id"];
    }
    std::int64_t counted = 0;
    std::set<std::string> names;
    // The category totals on each page must add up to the designer's whole count. A name seen
    // twice fails, so a women's and a men's category must be named apart.
    for (const auto& category : reply["categories"]) {
      counted += category["total"].get<std::int64_t>();
      // A women's and a men's category of one name say whose they are.
      EXPECT_TRUE(names.insert(category["name"].get<std::string>()).second) << category["name"];
    }
    EXPECT_EQ(counted, designerItems);
  }
  // Two pages must hold every item exactly once. This holds only while the designer has no more
  // items than two pages carry.
  EXPECT_EQ(static_cast<std::int64_t>(seen.size()), designerItems);

  // A category filter narrows the designer's list and its count alike.
  const auto all = page(R"({"collection_id":"","designer_id":"8","offset":0})");
  // The first category listed on the unfiltered first page is used as the filter.
  const auto& first = all["categories"][0];
  // The category id goes in as a quoted JSON string, unlike the offset.
  const auto filtered = page(R"({"collection_id":"","designer_id":"8","offset":0,"category_id":")" +
                             first["id"].get<std::string>() + "\"}");
  // Under the filter, total_items must shrink to that category's total.
  EXPECT_EQ(filtered["total_items"], first["total"]);
  // The page holds the category's total capped at 16. Example: a category of 20 gives 16 rows; one
  // of 5 gives 5.
  EXPECT_EQ(static_cast<std::int64_t>(filtered["data"].size()),
            std::min<std::int64_t>(first["total"].get<std::int64_t>(), 16));
}

// Every item of the sample catalogue is what its name says: "<colour> <fabric> <kind>", a kind
// its category holds, drawn as that kind in that colour from the front, and in that colour on its
// later pictures (its back, or a close look at the cloth); every designer prices in the currency of
// its country, and small accessories cost less than the designer's coats and suits.
TEST_F(DemoServiceRepliesTest, EveryItemIsWhatItsNameSaysAndPricedInItsDesignersCurrency) {
  // The last word of an item's name must be one of its category's nouns. Example: "Ivory Linen
  // Blazer" in Outerwear gives the noun "Blazer", which passes; the same name under Tops fails.
  const std::map<std::string, std::set<std::string>> kindsOfCategory = {
      {"Dresses", {"Dress"}},
      {"Tops", {"Top", "Blouse"}},
      {"Skirts", {"Skirt"}},
      {"Trousers", {"Trousers"}},
      {"Knitwear", {"Jumper", "Sweater"}},
      {"Outerwear", {"Jacket", "Blazer", "Coat"}},
      {"Shoes", {"Shoes", "Loafers"}},
      {"Bags", {"Bag", "Tote"}},
      {"Accessories", {"Belt", "Scarf", "Hat"}},
      {"Suits", {"Suit"}},
      {"Shirts", {"Shirt"}},
  };
  // A designer's country picks the only currency its items may carry. A country missing from this
  // map makes at() throw, which ends the test.
  const std::map<std::string, std::string> currencyOfCountry = {
      {"Italy", "€"},          {"France", "€"},         {"Spain", "€"},
      {"Germany", "€"},        {"United Kingdom", "£"}, {"United States", "$"},
      {"Japan", "¥"},          {"Nigeria", "₦"},        {"Brazil", "R$"},
      {"India", "₹"},          {"Sweden", "SEK "},      {"South Korea", "₩"},
      {"Ghana", "GH₵"},        {"Mexico", "MX$"},       {"Australia", "A$"},
      {"Sri Lanka", "Rs "},
  };
  // dearestSmall starts at 0 and cheapestLarge at 1e12, so a designer with no belts, scarves or
  // hats, or no coats or suits, still passes the comparison at the end. Example: a designer with
  // belts at most 40 and no coats compares 40 < 1e12.
  struct Prices {
    std::set<std::string> currencies;
    double dearestSmall = 0, cheapestLarge = 1e12;
  };
  // Keyed by designer name, so every item of one designer feeds the same Prices entry.
  std::map<std::string, Prices> designers;
  std::set<std::string> kindsSeen;

  // The front of every item, and the last picture of every eighth, read back once all are listed.
  struct Picture {
    // The item's id, used to build its picture file name.
    std::int64_t item;
    std::string colourWord;
    demo::Rgb colour;
    demo::Garment garment;
    // The index of the picture: 0 is the front, 1 is read as a back, 2 is read as a close look.
    std::int64_t view;
  };
  // Filled during the row walk, then read by the threads once every row has been seen.
  std::vector<Picture> pictures;

  demo::Database db(service().databaseFile());
  // Columns in order: 0 id, 1 name, 2 category, 3 price text, 4 currency, 5 designer name, 6
  // country, 7 image_count.
  auto rows = db.query(
      "SELECT i.id, i.name, c.name, i.price, i.currency, d.name, d.country, i.image_count FROM "
      "items i JOIN categories c ON c.id = i.category_id JOIN designers d ON d.id = "
      "i.designer_id ORDER BY i.id");
  // Counts the rows, so the test can require more than 200 items afterwards.
  int items = 0;
  // Each step moves to the next row; the loop ends when no row is left.
  while (rows->step()) {
    ++items;
    const auto id = rows->integer(0);
    const auto name = rows->text(1), category = rows->text(2), price = rows->text(3);
    SCOPED_TRACE(std::to_string(id) + " " + name);
    // The first and last spaces coincide when the name has one space, and both are npos when it
    // has none. So the ASSERT requires at least three words, such as colour, fabric and kind.
    const auto firstSpace = name.find(' '), lastSpace = name.rfind(' ');
    ASSERT_NE(firstSpace, lastSpace);
    // The first word must be a known colour and the last a kind. The middle words are not checked
    // here.
    const auto colourWord = name.substr(0, firstSpace), noun = name.substr(lastSpace + 1);
    const auto* colour = demo::findColour(colourWord);
    // findColour returns null for a word it does not know, and the ASSERT ends the test on the
    // first such name.
    ASSERT_NE(colour, nullptr);
    ASSERT_TRUE(kindsOfCategory.contains(category));
    EXPECT_TRUE(kindsOfCategory.at(category).contains(noun)) << category;
    kindsSeen.insert(noun);
    // lookOf gives the garment shape the probes compare against. An empty result ends the test.
    const auto look = demo::lookOf(name);
    ASSERT_TRUE(look);

    // Every item gets its front picture checked.
    pictures.push_back({id, colourWord, colour->rgb, look->garment, 0});
    // Every eighth id also gets its last picture checked, at index image_count - 1. Example: an
    // item with three pictures adds view 2, which is judged as a close look below.
    if (id % 8 == 0)
      pictures.push_back({id, colourWord, colour->rgb, look->garment, rows->integer(7) - 1});

    // One currency a designer, its country's; thousands grouped.
    auto& prices = designers[rows->text(5)];
    prices.currencies.insert(rows->text(4));
    // The currency column must equal the one its designer's country maps to; any other currency
    // fails.
    EXPECT_EQ(rows->text(4), currencyOfCountry.at(rows->text(6)));
    // The price must be digits with a nonzero first digit, grouped in threes by commas, with
    // optional cents. Examples: "1,250.00" and "85" match; "1250", "0.50" and "1,25" do not.
    EXPECT_TRUE(std::regex_match(price, std::regex(R"([1-9][0-9]{0,2}(,[0-9]{3})*(\.[0-9]{2})?)")))
        << price;
    std::string digits = price;
    // Commas are stripped before stod, which would otherwise stop at the first one: "1,250.00"
    // becomes 1250.0, not 1.
    std::erase(digits, ',');
    const double amount = std::stod(digits);
    // Belts, scarves and hats count as small pieces; only the dearest of them is kept.
    if (noun == "Belt" || noun == "Scarf" || noun == "Hat")
      prices.dearestSmall = std::max(prices.dearestSmall, amount);
    // Coats and suits count as large pieces; only the cheapest of them is kept.
    if (noun == "Coat" || noun == "Suit")
      prices.cheapestLarge = std::min(prices.cheapestLarge, amount);
  }
  EXPECT_GT(items, 200);

  // The pictures, as the app receives them, fetched a few at a time.
  std::vector<std::string> findings(pictures.size());
  // A shared counter hands out indexes: each thread takes the next with next++, so each picture is
  // fetched by exactly one thread. Each finding slot is written only by the thread that took its
  // index, so no lock is needed.
  std::atomic<std::size_t> next{0};
  // Each thread makes its own HTTP client, so no client is used by two threads at once.
  auto read = [&] {
    httplib::Client client(service().baseURL());
    // The post-increment claims index n before it is compared, so a thread stops as soon as the
    // claimed index passes the end.
    for (std::size_t n; (n = next++) < pictures.size();) {
      const auto& picture = pictures[n];
      auto& finding = findings[n];
      const auto name = "item-" + std::to_string(picture.item) + "-" +
                        std::to_string(picture.view) + ".jpg";
      // Pictures are served by name, "item-<id>-<view>.jpg"; anything other than a 200 reply is
      // recorded and the next picture is taken.
      auto reply = client.Get("/pictures/" + name);
      if (!reply || reply->status != 200) {
        finding = name + " not served";
        continue;
      }
      // The reply body's bytes are decoded as an image; a body that does not decode is recorded.
      const auto image = kit::Image::decode(std::span(
          reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size()));
      if (!image) {
        finding = name + " not a picture";
        continue;
      }
      // u and v are fractions of the width and height, so (0.5, 0.5) samples the centre pixel
      // whatever the picture's size.
      auto sample = [&image](double u, double v) {
        const auto c = image->pixel(static_cast<int>(u * image->pixelWidth()),
                                    static_cast<int>(v * image->pixelHeight()));
        return demo::Rgb{c.red, c.green, c.blue};
      };
      // A close look is judged only by the colour name nearest its centre pixel, with no shape
      // check.
      if (picture.view == 2) {
        const auto seen = support::nearestColourName(sample(0.5, 0.5));
        if (seen != picture.colourWord)
          finding = name + " close look in " + std::string(seen);
        continue;
      }
      // The probes read the cloth colour and whether the area outside the garment's shape is
      // clear. The third argument marks view 1, read as the item's back.
      const auto reading =
          support::readProbes(picture.garment, picture.colour, picture.view == 1, sample);
      // An empty finding means the picture passed; any text names what was seen instead.
      if (reading.clothColour != picture.colourWord || !reading.clearOfCloth) {
        finding = name + " reads as cloth in '" + std::string(reading.clothColour) + "'" +
                  (reading.clearOfCloth ? "" : ", its shape is not the named kind's");
      }
    }
  };
  // Four threads share the fetching.
  std::vector<std::thread> readers;
  for (int n = 0; n < 4; ++n)
    readers.emplace_back(read);
  for (auto& reader : readers)
    reader.join();
  // Findings are checked only after every thread has joined, so each EXPECT runs on the test's own
  // thread.
  for (const auto& finding : findings)
    EXPECT_EQ(finding, "");
  // Each designer must have exactly one currency, and its small pieces must cost less than its
  // coats and suits.
  for (const auto& [designer, prices] : designers) {
    SCOPED_TRACE(designer);
    EXPECT_EQ(prices.currencies.size(), 1u);
    EXPECT_LT(prices.dearestSmall, prices.cheapestLarge);
  }
  // Every kind of piece is in the catalogue.
  for (const char* kind : {"Dress", "Shirt", "Skirt", "Trousers", "Coat", "Suit", "Belt", "Hat"})
    EXPECT_TRUE(kindsSeen.contains(kind)) << kind;
}

// The home header, the home texts and the terms page are read through the app's services.
TEST_F(DemoServiceRepliesTest, TheHomeHeaderTheTextsAndTheLegalPagesCarryWhatTheScreensShow) {
  std::vector<FeaturedHeaderInfo> slides;
  FeaturedHeaderMediaType type = FeaturedHeaderMediaType::none;
  settle([&](auto done) {
    FeaturedService::fetchHeaderMediasOfType(FeaturedService::CategoryType::generic,
                                             [&, done](auto result) {
                                               // If the reply carries no slides, value_or keeps the
                                               // vector empty, and the ASSERT below then fails.
                                               slides = result.slides.value_or(slides);
                                               type = result.type;
                                               done();
                                             });
  });
  // The header must be of images, not any other media type.
  EXPECT_EQ(type, FeaturedHeaderMediaType::images);
  ASSERT_FALSE(slides.empty());
  // Every address in a reply points back at the service.
  EXPECT_TRUE(slides.front().imageURL.starts_with(service().baseURL() + "/pictures/"));

  // The home texts must fill both the designer list title and the single image address.
  FeedText text;
  settle([&](auto done) {
    FeaturedService::getTextContent("home", [&, done](FeedText read) {
      text = std::move(read);
      done();
    });
  });
  EXPECT_FALSE(text.designerListTitle.empty());
  EXPECT_FALSE(text.singleImageUrl.empty());

  // The terms of use must come back as HTML that names the local demo service.
  std::optional<std::string> terms;
  settle([&](auto done) {
    AppService::getTermsOfUse([&, done](auto, auto, bool, std::optional<std::string> html) {
      terms = html;
      done();
    });
  });
  EXPECT_TRUE(terms && terms->find("local demo service") != std::string::npos);
}

// Item 5's detail must carry every part the detail screen shows.
TEST_F(DemoServiceRepliesTest, AnItemsDetailHasItsPicturesShopDesignerAndSimilarItems) {
  ASSERT_TRUE(signInAsDemo());
  std::shared_ptr<ClothItem> item;
  settle([&](auto done) {
    ClothItemService::getItemInfoWithID("5", nullptr,
                                        [&, done](auto, auto, bool, std::shared_ptr<ClothItem> read) {
                                          item = read;
                                          done();
                                        });
  });
  // ASSERT ends the test here if the item never arrives, before the dereferences that follow.
  ASSERT_TRUE(item);
  EXPECT_EQ(item->id, "5");
  EXPECT_GE(item->detailImageURLs.size(), 2u);
  EXPECT_FALSE(item->price.empty());
  EXPECT_TRUE(item->shopURL && !item->shopURL->empty());
  EXPECT_TRUE(item->itemDescription && !item->itemDescription->empty());
  EXPECT_FALSE(item->similarItems.empty());
  EXPECT_TRUE(item->stores && !item->stores->empty());

  // The pictures are real files of the type the address says.
  auto picture = get(item->detailImageURLs.front().substr(service().baseURL().size()));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");
  // A JPEG body begins with the byte 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(picture->body[0]), 0xFF);
  auto avatar = get("/pictures/avatar-2.png");
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->get_header_value("Content-Type"), "image/png");
  // A PNG file's bytes 1 to 3 spell "PNG".
  EXPECT_EQ(avatar->body.substr(1, 3), "PNG");
}

// Each toggle must answer added on its first call and removed on its second. This needs the sample
// data to have each of them off at the start; after the test each is off again.
TEST_F(DemoServiceRepliesTest, TogglesAnswerAddedThenRemoved) {
  ASSERT_TRUE(signInAsDemo());
  struct Toggle {
    const char* name;
    std::function<void(std::function<void(AddRemoveStatus)>)> request;
  };
  const std::vector<Toggle> toggles = {
      {"follow a member",
       [](auto report) { FollowService::followUser("5", [report](auto status, auto) { report(status); }); }},
      {"follow a designer",
       [](auto report) {
         FollowService::followDesigner("16", [report](auto status, auto) { report(status); });
       }},
      {"favourite an item",
       [](auto report) {
         ClothItemService::favoriteClothItem("7", [report](auto status, auto) { report(status); });
       }},
      {"favourite a designer",
       [](auto report) {
         DesignerService::favoriteDesigner("3", [report](auto status, auto) { report(status); });
       }},
      {"like a post",
       [](auto report) {
         PostService::favoriteFeedPost("2", [report](auto status, auto) { report(status); });
       }},
      {"favourite a lookbook",
       [](auto report) {
         FolioItemService::favoriteFolioItem("3", [report](auto status, auto) { report(status); });
       }},
  };
  for (const auto& toggle : toggles) {
    SCOPED_TRACE(toggle.name);
    // The second call undoes the first, so the order added, then removed, is fixed.
    for (auto expected : {AddRemoveStatus::added, AddRemoveStatus::removed}) {
      // The status starts as failed, so a callback that never fires fails the check.
      AddRemoveStatus status = AddRemoveStatus::failed;
      settle([&](auto done) {
        toggle.request([&, done](AddRemoveStatus read) {
          status = read;
          done();
        });
      });
      EXPECT_EQ(status, expected);
    }
  }
}

// A vote changed from dazzo to pass must move one count across.
TEST_F(DemoServiceRepliesTest, VotesCountAndAChangedVoteMovesTheCount) {
  ASSERT_TRUE(signInAsDemo());
  // Only the id "9" identifies the item; the other constructor fields are left blank.
  auto item = std::make_shared<ClothItem>("9", "", 0, "");
  auto vote = [&](ReviewStatus status) {
    std::tuple<bool, std::int64_t, std::int64_t> result;
    settle([&](auto done) {
      ClothItemService::review(item, status, false,
                               [&, done](auto, bool success, std::int64_t dazzo, std::int64_t pass) {
                                 result = {success, dazzo, pass};
                                 done();
                               });
    });
    return result;
  };
  // The first vote sets dazzo whatever the member's earlier vote was, so its counts are the
  // baseline for the change.
  auto [firstOK, dazzoBefore, passBefore] = vote(ReviewStatus::dazzo);
  EXPECT_TRUE(firstOK);
  auto [secondOK, dazzoAfter, passAfter] = vote(ReviewStatus::pass);
  EXPECT_TRUE(secondOK);
  // Example: with dazzo 5 and pass 2 after the first vote, the pass vote must give dazzo 4 and
  // pass 3.
  EXPECT_EQ(dazzoAfter, dazzoBefore - 1);
  EXPECT_EQ(passAfter, passBefore + 1);
}

// Each review endpoint is called with raw requests as member 2, and each must count that member's
// vote once.
TEST_F(DemoServiceRepliesTest, EveryKindOfReviewCountsAMembersVoteOnce) {
  using Json = nlohmann::json;
  struct Kind {
    const char* path;
    // The JSON fragment is spliced into the body as it stands, so it carries its own quotes.
    const char* naming;  // the record's field and identifier
  };
  const Kind kinds[] = {
      {"/apis/addRemoveReviewItem", R"("item_id":"9")"},
      {"/apis/addRemoveReviewPost", R"("user_post_id":"1")"},
      {"/apis/addRemoveReviewFolio", R"("folio_id":"1")"},
      {"/apis/addRemoveVote", R"("vote_id":"1")"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.path);
    // The counts arrive as strings and are parsed with stoi. A missing count defaults to "-1", so
    // it shows as -1 rather than throwing.
    auto review = [&](const char* status) -> std::pair<int, int> {
      auto reply = post(kind.path, std::string(R"({"user_id":"2","status":")") + status + R"(",)" +
                                       kind.naming + "}");
      EXPECT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no reply");
      const auto body = reply ? Json::parse(reply->body) : Json::object();
      EXPECT_EQ(body.value("status", ""), "success");
      return {std::stoi(body.value("dazzo_count", "-1")),
              std::stoi(body.value("pass_count", "-1"))};
    };
    // Status "2" counts under dazzo and "1" under pass, as the expectations below show. This first
    // call sets the member's vote to dazzo, whatever it was before.
    const auto [dazzo, pass] = review("2");
    // Voted again the same way, nothing moves; changed, the vote moves across.
    EXPECT_EQ(review("2"), std::make_pair(dazzo, pass));
    // Changing the vote moves one count across. Example: 7 and 3 become 6 and 4.
    EXPECT_EQ(review("1"), std::make_pair(dazzo - 1, pass + 1));
    // Repeating pass changes nothing, so a member is counted once on each side.
    EXPECT_EQ(review("1"), std::make_pair(dazzo - 1, pass + 1));
  }
}

// The first feed page is read as the demo member.
TEST_F(DemoServiceRepliesTest, FeedPostsCarryTheirPhotosTagsCommentsAndAuthor) {
  ASSERT_TRUE(signInAsDemo());
  std::vector<std::shared_ptr<Post>> posts;
  settle([&](auto done) {
    PostService::getFeedPostListWith(0, [&, done](auto, auto, bool, auto read) {
      posts = std::move(read);
      done();
    });
  });
  ASSERT_FALSE(posts.empty());
  // Each flag needs only one post on the page to carry it, but every post must name its author and
  // time.
  bool sawTag = false, sawComment = false, sawLookbook = false;
  for (const auto& post : posts) {
    EXPECT_TRUE(post->byUsername && !post->byUsername->empty());
    EXPECT_TRUE(post->timestamp.has_value());
    for (const auto& photo : post->imagesInfo)
      sawTag = sawTag || !photo->tags.empty();
    sawComment = sawComment || !post->comments.empty();
    // A lookbook post must both carry its folio and be typed as a folio post.
    sawLookbook = sawLookbook || (post->folio && post->postType == PostType::folio);
  }
  EXPECT_TRUE(sawTag);
  EXPECT_TRUE(sawComment);
  EXPECT_TRUE(sawLookbook);
}

// A member's and a designer's posts are asked for without saying who asks: their hearts and
// counts are still the signed-in member's own, as one post asked for with its viewer shows them.
TEST_F(DemoServiceRepliesTest, AMembersAndADesignersPostsShowTheSignedInMembersOwnLikes) {
  // The signed-in member is returned, and its id is used below.
  const auto demoMember = signInAsDemo();
  ASSERT_TRUE(demoMember);
  using Posts = std::vector<std::shared_ptr<Post>>;
  // Runs any post-list request that takes a PostListCompletion and returns the posts it answered
  // with.
  auto read = [&](const std::function<void(PostService::PostListCompletion)>& request) {
    Posts posts;
    settle([&](auto done) {
      request([&, done](auto, auto, bool, Posts answer) {
        posts = std::move(answer);
        done();
      });
    });
    return posts;
  };
  // Lists an owner's posts without saying who asks; std::nullopt is passed for the offset.
  auto listed = [&](const std::string& owner, bool designer) {
    return read([&](auto completion) {
      PostService::getFeedPostList(owner, designer, std::nullopt, completion);
    });
  };
  // The post as its viewer, named in the request, sees it.
  auto seenBy = [&](const std::string& viewer, const std::string& postID) {
    // Asks for one post with the viewer named in the body; that viewer's heart and count are the
    // ones the lists must match.
    auto one = read([&](auto completion) {
      PostService::getFeedPostWithParams({{"user_id", viewer}, {"user_post_id", postID}},
                                         PostService::FeedEndpoint::feedById, completion);
    });
    return one.empty() ? nullptr : one.front();
  };
  // Finds the post with the given id; null if it is not in the list.
  auto find = [](const Posts& posts, const std::string& id) -> std::shared_ptr<Post> {
    for (const auto& post : posts)
      if (post->id == id)
        return post;
    return nullptr;
  };

  std::string designer;
  Posts designerPosts;
  // Designers 1 to 16 are tried in turn, and the loop stops at the first one with posts. designer
  // keeps that id.
  for (int id = 1; id <= 16 && designerPosts.empty(); ++id) {
    designer = std::to_string(id);
    designerPosts = listed(designer, true);
  }
  ASSERT_FALSE(designerPosts.empty()) << "some sample post tags a designer's item";
  const auto post = designerPosts.front();
  ASSERT_TRUE(post->byUserID);
  // The post's author supplies the member list to compare with the designer list.
  const std::string owner = *post->byUserID;

  // The demo member likes the post, another member does not; each then looks at both lists as
  // the app signed in as them does, after its other requests (which say who asks).
  const auto other = std::make_shared<User>(owner == "2" ? "3" : "2", "");
  // The other member differs from the post's author by construction; it must also not be the demo
  // member.
  ASSERT_NE(other->id, demoMember->id);
  // The demo member must end up liking the post, and the other member must not.
  for (const auto& [viewer, likes] : {std::pair{demoMember, true}, std::pair{other, false}}) {
    SCOPED_TRACE("seen by member " + viewer->id);
    // Makes this viewer the signed-in member for the requests that follow.
    currentUser = viewer;
    auto truth = seenBy(viewer->id, post->id);
    ASSERT_TRUE(truth);
    // favoriteFeedPost toggles the like, so one call flips it when it differs from what the viewer
    // should show. It is then read again to confirm.
    if (truth->isFavorited != likes) {
      settle([&](auto done) {
        PostService::favoriteFeedPost(post->id, [done](auto, auto) { done(); });
      });
      truth = seenBy(viewer->id, post->id);
      ASSERT_EQ(truth->isFavorited, likes);
    }
    // The feed, which names who asks, is read first, so the unnamed list requests come after one
    // that named the viewer.
    ASSERT_FALSE(
        read([](auto completion) { PostService::getFeedPostListWith(0, completion); }).empty());
    for (const bool byDesigner : {false, true}) {
      SCOPED_TRACE(byDesigner ? "the designer's posts" : "the member's posts");
      // The post must be listed under both the designer and its author.
      const auto shown = find(listed(byDesigner ? designer : owner, byDesigner), post->id);
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->isFavorited, likes);
      EXPECT_EQ(shown->likeCount, truth->likeCount);
    }
  }
  // Seen by the other member, the like count still holds the demo member's like.
  EXPECT_GE(seenBy(other->id, post->id)->likeCount, 1) << "the demo member's like is counted";
}

TEST_F(DemoServiceRepliesTest, SignInAnswersWithTheAccountOrTheReasonItWasRefused) {
  // Each case gives a name, the identifier, the password and whether sign-in must succeed.
  const std::vector<std::tuple<const char*, std::string, std::string, bool>> cases = {
      {"the demo account by name", "demo", kDemoPassword, true},
      {"the demo account by e-mail", "demo@example.com", kDemoPassword, true},
      {"a wrong password", "demo", "not-the-password", false},
      {"an unknown name", "nobody.here", kDemoPassword, false},
      {"a member without a password", "noor.styles", "", false},
  };
  for (const auto& [name, identifier, password, accepted] : cases) {
    SCOPED_TRACE(name);
    // success starts as the opposite of the expected answer, so a callback that never fires fails
    // the check.
    bool success = !accepted;
    std::optional<std::string> reason;
    std::optional<nlohmann::json> record;
    settle([&](auto done) {
      AuthenticationService::signInWith(identifier, password,
                                        [&, done](auto, auto message, bool ok, auto account) {
                                          success = ok;
                                          reason = message;
                                          record = account;
                                          done();
                                        });
    });
    EXPECT_EQ(success, accepted) << (reason ? *reason : std::string("no message"));
    if (accepted) {
      ASSERT_TRUE(record);
      auto user = User::parseUser(*record);
      ASSERT_TRUE(user);
      EXPECT_EQ(user->username, "demo");
    } else {
      // A wrong password, an unknown name and a member without a password all get one and the same
      // message.
      EXPECT_EQ(reason, "Wrong user name or password.");
    }
  }
}

// A sign-up repeated with the same name and e-mail must fail and give both reasons together.
TEST_F(DemoServiceRepliesTest, SignUpRefusesATakenNameWithEveryReason) {
  std::map<std::string, std::string> fields = {{"username", "new.member"},
                                               {"email", "new@example.com"},
                                               {"password", "long-enough"},
                                               {"confirm_password", "long-enough"}};
  auto signUp = [&](const std::map<std::string, std::string>& parameters) {
    std::tuple<bool, std::optional<std::string>> result;
    settle([&](auto done) {
      AuthenticationService::signUpWith(parameters, [&, done](auto, auto message, bool ok, auto) {
        result = {ok, message};
        done();
      });
    });
    return result;
  };
  // The first sign-up must succeed; the second, with the same fields, is then refused.
  EXPECT_TRUE(std::get<0>(signUp(fields)));
  auto [again, reasons] = signUp(fields);
  EXPECT_FALSE(again);
  ASSERT_TRUE(reasons);
  EXPECT_NE(reasons->find("user name is taken"), std::string::npos);
  EXPECT_NE(reasons->find("e-mail address is taken"), std::string::npos);
  // The new account signs in with its password, which is stored only as a slow salted hash.
  EXPECT_TRUE(signInAs("new.member", "long-enough"));
  demo::Database db(service().databaseFile());
  // The stored hash is read straight from the database.
  auto hash = db.text("SELECT password_hash FROM users WHERE username = 'new.member'");
  ASSERT_TRUE(hash);
  // The hash must carry the argon2id prefix and must not contain the password itself.
  EXPECT_TRUE(hash->starts_with("$argon2id$"));
  EXPECT_EQ(hash->find("long-enough"), std::string::npos);
}

// Post 7's comment count must follow added and deleted comments, and the post must carry its
// latest three comments, oldest first.
TEST_F(DemoServiceRepliesTest, AFeedPostCountsItsCommentsAndCarriesTheLatestThreeOldestFirst) {
  using Json = nlohmann::json;
  auto feedPost = [&](const std::string& id) -> Json {
    auto reply = post("/apis/getFeedById", R"({"user_id":"1","user_post_id":")" + id + "\"}");
    EXPECT_TRUE(reply);
    return reply ? Json::parse(reply->body)["data"] : Json();
  };
  // A post and a writer whose identifiers are none of the counts and places below.
  const std::string id = "7", writer = "6";
  // Comments already on the post are counted first, so the checks below need only the difference.
  const auto before = feedPost(id)["total_comments"].get<std::int64_t>();
  std::vector<std::string> added;
  // Five comments go in with timestamps 2,000,000,000 + n, rising with n, so "Number 4" is the
  // latest.
  for (int n = 0; n < 5; ++n) {
    auto reply =
        post("/apis/addCommentForPost", R"({"user_id":")" + writer + R"(","user_post_id":")" + id +
                                            R"(","timestamp":)" +
                                            std::to_string(2'000'000'000 + n) +
                                            R"(,"comment":"Number )" + std::to_string(n) + "\"}");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    // The new comments' ids are kept, so the last one added can be deleted below.
    added.push_back(Json::parse(reply->body)["data"]["comment_id"]);
  }
  auto record = feedPost(id);
  EXPECT_EQ(record["total_comments"], before + 5);
  std::vector<std::string> shown;
  for (const auto& entry : record["comments"])
    shown.push_back(entry["Comment"]["comment"]);
  // The latest three, oldest first: numbers 2, 3 and 4.
  EXPECT_EQ(shown, (std::vector<std::string>{"Number 2", "Number 3", "Number 4"}));

  // Removing one counts down.
  auto removed =
      post("/apis/deleteCommentForPost",
           R"({"user_id":")" + writer + R"(","comment_id":")" + added.back() + "\"}");
  ASSERT_TRUE(removed);
  ASSERT_EQ(removed->status, 200) << removed->body;
  record = feedPost(id);
  EXPECT_EQ(record["total_comments"], before + 4);
  // With "Number 4" deleted, the latest three are numbers 1 to 3, ending at 3.
  EXPECT_EQ(record["comments"].back()["Comment"]["comment"], "Number 3");
  // The reported count must equal the comment rows actually stored for the post.
  const auto counted = rows("comments WHERE post_id = " + id);
  EXPECT_EQ(record["total_comments"], counted);
}

// A lookbook's posts go with it: no list and no count holds a post that shows nothing.
TEST_F(DemoServiceRepliesTest, DeletingALookbookDeletesItsPostsFromEveryListAndCount) {
  using Json = nlohmann::json;
  // A missing reply gives a null JSON value in place of data.
  auto data = [&](const std::string& path, const std::string& body) -> Json {
    auto reply = post(path, body);
    EXPECT_TRUE(reply && reply->status == 200) << path << (reply ? reply->body : "");
    return reply ? Json::parse(reply->body)["data"] : Json();
  };
  // The post count is read from member 1's own profile.
  const auto postCount = [&] {
    return data("/apis/getUserProfile", R"({"user_id":"1","profile_user_id":"1"})")["post_number"]
        .get<std::int64_t>();
  };
  // Only the first feed page, at offset 0, is searched.
  const auto listed = [&](const std::string& postID) {
    for (const auto& entry : data("/apis/getFeedForUserId", R"({"user_id":"1","offset":0})"))
      if (entry["post_id"] == postID)
        return true;
    return false;
  };
  // A new lookbook of items 5 and 11 is made for this test alone.
  const std::string folio =
      data("/apis/createFolio",
           R"({"user_id":"1","folio_title":"Layers","items":["5","11"]})")["folio_id"];
  const auto before = postCount();
  // The stored post comes back with the time the app sent, for the rows to tell its age.
  const auto stored = data("/apis/postFolio", R"({"user_id":"1","folio_id":")" + folio +
                                                  R"(","title":"Layers today",)" +
                                                  R"("timestamp":"1765000000.5"})")["UserPost"];
  // The timestamp goes in as a string and must come back as a number.
  EXPECT_EQ(stored["timestamp"], 1765000000.5);
  const std::string posted = stored["post_id"];
  EXPECT_EQ(postCount(), before + 1);
  EXPECT_TRUE(listed(posted));

  // Deleting the lookbook must take its post out of the profile count, the feed and the posts
  // table.
  data("/apis/deleteFolio", R"({"user_id":"1","folio_id":")" + folio + "\"}");
  EXPECT_EQ(postCount(), before);
  EXPECT_FALSE(listed(posted));
  EXPECT_EQ(rows("posts WHERE id = " + posted), 0);
}

// A database file of each earlier schema version must be brought up to the current one by the
// service without losing rows.
TEST_F(DemoServiceRepliesTest, AFileOfAnEarlierVersionIsUpgradedInPlaceWithItsData) {
  namespace fs = std::filesystem;
  using Json = nlohmann::json;
  // Every version is made from the same sample data, so that no version's set-up depends on how
  // the one before was upgraded.
  const auto file = dataFolder() / "demo.sqlite";
  const auto sample = tempDir() / "sample.sqlite";
  // The service is stopped before the file is read directly.
  stopService();
  // The checkpoint moves every write from the WAL into the main file; otherwise the copy would
  // miss rows still held in the -wal file.
  demo::Database(file).exec("PRAGMA wal_checkpoint(TRUNCATE)");
  fs::copy_file(file, sample);
  const auto data = [&](const std::string& path, const std::string& body) -> Json {
    auto reply = post(path, body);
    EXPECT_TRUE(reply && reply->status == 200) << path << (reply ? reply->body : "");
    return reply ? Json::parse(reply->body, nullptr, false).value("data", Json()) : Json();
  };

  // Each version starts from a fresh copy of the sample, so no version's set-up depends on another
  // version's upgrade.
  for (int version : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(version);
    stopService();
    // The old WAL and shared-memory files are removed, so none of them is applied to the fresh
    // copy.
    for (const char* suffix : {"", "-wal", "-shm"})
      fs::remove(file.string() + suffix);
    fs::copy_file(sample, file);
    std::int64_t posts = 0;
    {
      // This handle is closed at the end of the block, before the service starts on the file.
      demo::Database db(file);
      // As that version made it: no keys of feedback, before version 5 no keys of creates at all;
      // before version 4 no indexes for the home page, see-more lists and feed; before version 3
      // no comment counts and no triggers keeping them, comments indexed by post alone; version 1
      // without the indexes that count votes.
      if (version == 5)
        db.exec(
            "DROP INDEX client_keys_by_feedback; ALTER TABLE client_keys DROP COLUMN feedback_id");
      else
        db.exec("DROP TABLE client_keys");
      // Before version 4 there were no indexes for the home page, the see-more lists or the feed.
      if (version < 4)
        db.exec(
            "DROP INDEX items_featured_by_designer; DROP INDEX items_shuffled; "
            "DROP INDEX posts_by_time");
      // Before version 3 there were no comment count column and no triggers keeping it, and
      // comments were indexed on post_id alone, so the index is made again in that shape.
      if (version < 3)
        db.exec(
            "DROP TRIGGER comment_added; DROP TRIGGER comment_removed; "
            "DROP TRIGGER comment_moved; DROP INDEX comments_by_post; "
            "CREATE INDEX comments_by_post ON comments(post_id); "
            "ALTER TABLE posts DROP COLUMN comment_count");
      // Version 1 also lacks the indexes that count votes.
      if (version == 1)
        db.exec("DROP INDEX post_reviews_by_post; DROP INDEX folio_reviews_by_folio");
      // The stamped version is what the service reads to choose which upgrade steps to run.
      db.exec("PRAGMA user_version = " + std::to_string(version));
      // The posts are counted before the upgrade, to check that none is lost.
      posts = db.integer("SELECT count(*) FROM posts").value_or(0);
    }
    startService();

    demo::Database db(file);
    // After the service has started, the file must be stamped with the current schema version.
    EXPECT_EQ(db.integer("PRAGMA user_version"), demo::kSchemaVersion);
    // All six indexes dropped across the versions must exist again.
    EXPECT_EQ(db.integer("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                         "('post_reviews_by_post', 'folio_reviews_by_folio', "
                         "'items_featured_by_designer', 'items_shuffled', 'posts_by_time', "
                         "'client_keys_by_feedback')"),
              6);
    EXPECT_EQ(db.integer("SELECT count(*) FROM client_keys"), 0);
    EXPECT_EQ(db.integer("SELECT count(*) FROM posts"), posts);
    // No post may have a comment_count that differs from its stored comments.
    EXPECT_EQ(db.integer("SELECT count(*) FROM posts WHERE comment_count <> (SELECT count(*) "
                         "FROM comments WHERE post_id = posts.id)"),
              0);
    // A nonzero total rules out every count being 0, which the check above would otherwise pass.
    EXPECT_GT(db.integer("SELECT sum(comment_count) FROM posts").value_or(0), 0);
    // The upgraded file must still fill the feed's first page.
    EXPECT_FALSE(data("/apis/getFeed", R"({"offset":0,"user_id":"1"})").empty());

    // The count stays true after the upgrade: a comment added is counted on its post, and one
    // deleted is not.
    const auto postID = std::to_string(*db.integer("SELECT min(id) FROM posts"));
    // A missing total shows as -1, which fails the ASSERT below.
    const auto shown = [&] {
      return data("/apis/getFeedById", R"({"user_id":"1","user_post_id":")" + postID + "\"}")
          .value("total_comments", std::int64_t(-1));
    };
    const auto before = shown();
    ASSERT_GE(before, 0);
    // A comment added after the upgrade must be counted, and counted down again once it is
    // deleted.
    const auto added = data("/apis/addCommentForPost", R"({"user_id":"1","user_post_id":")" +
                                                           postID + R"(","comment":"Lovely"})");
    EXPECT_EQ(shown(), before + 1);
    data("/apis/deleteCommentForPost",
         R"({"user_id":"1","comment_id":")" + added.value("comment_id", "") + "\"}");
    EXPECT_EQ(shown(), before);
  }
}

}  // namespace
