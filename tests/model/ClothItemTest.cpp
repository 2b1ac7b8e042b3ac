/*
 * Tests ClothItem and its VoteItem subclass. The cases cover the identifier rules both parsers
 * share, the constructor's price text, the price and vote-share texts, which key wins when two can
 * fill a field, and parseWith merging a later reply into an existing item. They also cover the
 * image, shop and similar-item lists, and the designer lookup in the shared Factory cache. The
 * item helper adds "item_id", so each case lists only the fields under test.
 */
#include "src/model/ClothItem.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/VoteItem.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class ClothItemTest : public support::TestEnvironment {
 protected:
  // An item read from `fields` with "item_id" added.
  static std::shared_ptr<ClothItem> item(const char* fields) {
    json object = json::parse(fields);
    object["item_id"] = "i1";
    return ClothItem::parse(object);
  }
};

// Both parsers refuse by the same rules and log under the same label "parse(with:)". A top-level
// value that is not an object is reported as a missing id.
TEST_F(ClothItemTest, IdentifierRules) {
  struct Case {
    const char* object;
    const char* warning;  // null: accepted
  };
  const Case cases[] = {
      {R"({"item_id":"i1"})", nullptr},
      {R"({"item_id":""})", "item id is empty, skip parsing"},
      {R"({"item_id":5})", "item id is nil, skip parsing"},
      {R"({"id":"i1"})", "item id is nil, skip parsing"},
      {R"("i1")", "item id is nil, skip parsing"},
  };
  for (const auto& c : cases) {
    for (bool vote : {false, true}) {
      clearLog();
      json object = json::parse(c.object);
      std::shared_ptr<ClothItem> parsed;
      if (vote) {
        parsed = VoteItem::parse(object);
      } else {
        parsed = ClothItem::parse(object);
      }
      EXPECT_EQ(parsed != nullptr, c.warning == nullptr) << c.object;
      if (c.warning) {
        EXPECT_EQ(logged(c.warning, "parse(with:)"), 1) << c.object;
      } else {
        EXPECT_EQ(parsed->id, "i1");
        // An accepted item is a VoteItem exactly when VoteItem::parse made it.
        EXPECT_EQ(dynamic_cast<VoteItem*>(parsed.get()) != nullptr, vote);
      }
    }
  }
}

TEST_F(ClothItemTest, NewItemAndPriceTextOfTheInitialiser) {
  // A new item's price is its number written as text, and an empty currency gives a price text
  // without a prefix.
  ClothItem fresh("i1", "Dee", 0, "");
  EXPECT_EQ(fresh.price, "0.0");
  EXPECT_EQ(fresh.currency, "");
  EXPECT_EQ(fresh.priceText(), "0.0");
  EXPECT_FALSE(fresh.subtitle);
  EXPECT_FALSE(fresh.stores);
  EXPECT_FALSE(fresh.designer);
  EXPECT_TRUE(fresh.detailImageURLs.empty());
  EXPECT_TRUE(fresh.similarItems.empty());
  EXPECT_EQ(fresh.reviewStatus, ReviewStatus::undetermined);
  EXPECT_EQ(fresh.freshTimestamp, 0);

  struct Case {
    double price;
    const char* text;
  };
  // Whole numbers keep one decimal, so 100 becomes "100.0" and -3 becomes "-3.0". A very small
  // value such as 1e-5 is written as "1e-05".
  for (auto [price, text] : {Case{12.5, "12.5"}, Case{100, "100.0"}, Case{-3, "-3.0"},
                             Case{0.1, "0.1"}, Case{1e-5, "1e-05"}}) {
    EXPECT_EQ(ClothItem("i", "", price, "").price, text);
  }
}

// The price text is the currency followed by the price text. A price of "0.00" or an empty price
// gives a single space, while "0" stays "EUR0". A number price is ignored, so the constructor's
// "0.0" stays and shows as "EUR0.0".
TEST_F(ClothItemTest, PriceText) {
  struct Case {
    const char* fields;
    const char* priceText;
  };
  const Case cases[] = {
      {R"({})", "0.0"},
      {R"({"item_price":"0.00","item_currency":"EUR"})", " "},
      {R"({"item_price":""})", " "},
      {R"({"item_price":"12","item_currency":"EUR"})", "EUR12"},
      {R"({"item_price":"12"})", "12"},  // the reader's empty currency, not none
      {R"({"item_price":12,"item_currency":"EUR"})", "EUR0.0"},
      {R"({"item_price":"0","item_currency":"EUR"})", "EUR0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(item(c.fields)->priceText(), c.priceText) << c.fields;
  }
  auto noCurrency = item(R"({"item_price":"12"})");
  // Only a currency of none, not an empty one, brings in the "$" prefix.
  noCurrency->currency.reset();
  EXPECT_EQ(noCurrency->priceText(), "$12");
}

// Each share is its count over pass plus dazzo, rounded half up and followed by a space. For
// example 1 and 2 give 33% and 67%. A total of zero, including 3 and -3, gives "0% " for both. Two
// maximum counts still give 50% each.
TEST_F(ClothItemTest, VoteShares) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t pass, dazzo;
    const char* passText;
    const char* dazzoText;
  };
  const Case cases[] = {
      {1, 7, "13% ", "88% "},  // 12.5 rounds up, so the two add up to 101
      {0, 0, "0% ", "0% "},   {1, 1, "50% ", "50% "}, {1, 2, "33% ", "67% "},
      {3, 0, "100% ", "0% "}, {3, -3, "0% ", "0% "},  {max, max, "50% ", "50% "},
  };
  for (const auto& c : cases) {
    ClothItem counted("i", "", 0, "");
    counted.passCount = c.pass;
    counted.dazzoCount = c.dazzo;
    EXPECT_EQ(counted.passPercentText(), c.passText) << c.pass << "/" << c.dazzo;
    EXPECT_EQ(counted.dazzoPercentText(), c.dazzoText) << c.pass << "/" << c.dazzo;
  }
}

// When both keys hold text, "designer_name" wins over "item_designer" and "username" wins over
// "designer_username". A second key of the wrong type falls back to the first key, and to none for
// the username when the first key is also missing.
TEST_F(ClothItemTest, TitleAndDesignerUserNameTakeTheSecondKeyWhenBothAreText) {
  struct Case {
    const char* fields;
    const char* title;
    std::optional<std::string> designerUsername;
  };
  const Case cases[] = {
      {R"({"item_designer":"A","designer_name":"B","designer_username":"a","username":"b"})", "B",
       "b"},
      {R"({"item_designer":"A","designer_username":"a"})", "A", "a"},
      {R"({"item_designer":"A","designer_name":5,"username":5})", "A", std::nullopt},
      {R"({})", "", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = item(c.fields);
    EXPECT_EQ(parsed->title, c.title) << c.fields;
    EXPECT_EQ(parsed->designerUsername, c.designerUsername) << c.fields;
  }
}

// "item_url_new" is used only when it is text that is not empty, otherwise "item_url" is used. An
// empty "item_url" is kept, and a non-text one gives none.
TEST_F(ClothItemTest, ShopAddress) {
  struct Case {
    const char* fields;
    std::optional<std::string> shopURL;
  };
  const Case cases[] = {
      {R"({"item_url_new":"","item_url":"old"})", "old"},
      {R"({"item_url_new":"new","item_url":"old"})", "new"},
      {R"({"item_url_new":3,"item_url":"old"})", "old"},
      {R"({"item_url":""})", ""},
      {R"({"item_url":7})", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(item(c.fields)->shopURL, c.shopURL) << c.fields;
}

// Numbers may come as text with spaces or newlines around them, such as " 2 \n" or "7\n". Text
// that is not a number, such as "12a", leaves the count at 5. Some values still change the
// starting state: "3" resets the review status to undetermined, and "true" or 2 clear the
// favourite.
TEST_F(ClothItemTest, VoteFavouriteAndCountRules) {
  struct Case {
    const char* key;
    json value;
    std::function<void(const ClothItem&)> check;
  };
  // The starting item is a favourite with a pass vote and counts of 5, so "left as it was" shows.
  const Case cases[] = {
      {"is_reviewed", " 2 \n", [](auto& i) { EXPECT_EQ(i.reviewStatus, ReviewStatus::dazzo); }},
      {"is_reviewed", "3", [](auto& i) { EXPECT_EQ(i.reviewStatus, ReviewStatus::undetermined); }},
      {"is_reviewed", 0, [](auto& i) { EXPECT_EQ(i.reviewStatus, ReviewStatus::undetermined); }},
      {"is_reviewed", 2.0, [](auto& i) { EXPECT_EQ(i.reviewStatus, ReviewStatus::dazzo); }},
      {"is_reviewed", "dazzo", [](auto& i) { EXPECT_EQ(i.reviewStatus, ReviewStatus::pass); }},
      {"is_reviewed", 1.5, [](auto& i) { EXPECT_EQ(i.reviewStatus, ReviewStatus::pass); }},
      {"is_favorite", "true", [](auto& i) { EXPECT_FALSE(i.isFavorited); }},
      {"is_favorite", " 1", [](auto& i) { EXPECT_TRUE(i.isFavorited); }},
      {"is_favorite", 2, [](auto& i) { EXPECT_FALSE(i.isFavorited); }},
      {"is_favorite", nullptr, [](auto& i) { EXPECT_TRUE(i.isFavorited); }},
      {"dazzo_count", " 12", [](auto& i) { EXPECT_EQ(i.dazzoCount, 12); }},
      {"dazzo_count", "12a", [](auto& i) { EXPECT_EQ(i.dazzoCount, 5); }},
      {"dazzo_count", 12, [](auto& i) { EXPECT_EQ(i.dazzoCount, 12); }},
      {"pass_count", "7\n", [](auto& i) { EXPECT_EQ(i.passCount, 7); }},
      {"pass_count", true, [](auto& i) { EXPECT_EQ(i.passCount, 1); }},
  };
  for (const auto& c : cases) {
    ClothItem existing("i1", "", 0, "");
    existing.isFavorited = true;
    existing.reviewStatus = ReviewStatus::pass;
    existing.passCount = existing.dazzoCount = 5;
    existing.parseWith(json{{c.key, c.value}});
    SCOPED_TRACE(std::string(c.key) + " " + json(c.value).dump());
    c.check(existing);
  }
}

TEST_F(ClothItemTest, PicturesAreKeptInOrderWithoutRepeats) {
  ClothItem existing("i1", "", 0, "");
  existing.addImageURL("b");
  existing.parseWith(json{{"item_image", {"a", "b", "a"}}});
  // "b" was already there, so only "a" is added, and it keeps its first position.
  EXPECT_EQ(existing.detailImageURLs, (std::vector<std::string>{"b", "a"}));
  // Not a list of texts: ignored as a whole.
  existing.parseWith(json{{"item_image", "c"}});
  existing.parseWith(json{{"item_image", {"c", 4}}});
  EXPECT_EQ(existing.detailImageURLs, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ClothItemTest, Shops) {
  // "available_at" has three cases: a missing key gives none, an empty list gives an empty list,
  // and a list holding a non-object is refused as a whole.
  EXPECT_FALSE(item(R"({})")->stores);
  ASSERT_TRUE(item(R"({"available_at":[]})")->stores);
  EXPECT_TRUE(item(R"({"available_at":[]})")->stores->empty());
  EXPECT_FALSE(item(R"({"available_at":[{"name":"A"},"B"]})")->stores);

  auto parsed = item(R"({"available_at":[{"name":"A","logo":"l","url":"u"},{"name":7}]})");
  ASSERT_TRUE(parsed->stores);
  ASSERT_EQ(parsed->stores->size(), 2u);
  EXPECT_EQ((*parsed->stores)[0].name, "A");
  EXPECT_EQ((*parsed->stores)[0].imageURL, "l");
  EXPECT_EQ((*parsed->stores)[0].mainURL, "u");
  // A shop object whose name is not text is still kept, with its name none.
  EXPECT_FALSE((*parsed->stores)[1].name);

  // A later list replaces the shops; a later reply without the key keeps them.
  parsed->parseWith(json::parse(R"({"available_at":[{"name":"C"}]})"));
  ASSERT_EQ(parsed->stores->size(), 1u);
  parsed->parseWith(json::object());
  EXPECT_EQ(parsed->stores->size(), 1u);
}

// Similar items are read as plain ClothItems even inside a VoteItem. An entry without an id is
// skipped with one log line.
TEST_F(ClothItemTest, SimilarItemsAreReplacedOnEveryRead) {
  const json reply =
      json::parse(R"({"similar_items":[{"item_id":"s1"},{"item_name":"no id"},{"item_id":"s2"}]})");
  auto parsed = VoteItem::parse(json{{"item_id", "v1"}, {"vote_id", "7"}});
  ASSERT_TRUE(parsed);
  parsed->parseWith(reply);
  EXPECT_EQ(logged("item id is nil, skip parsing", "parse(with:)"), 1);
  ASSERT_EQ(parsed->similarItems.size(), 2u);
  EXPECT_EQ(parsed->similarItems[0]->id, "s1");
  EXPECT_EQ(parsed->similarItems[1]->id, "s2");
  EXPECT_FALSE(dynamic_cast<VoteItem*>(parsed->similarItems[0].get()));

  // Refreshing the item with the same reply does not repeat them.
  parsed->parseWith(reply);
  EXPECT_EQ(parsed->similarItems.size(), 2u);
  // A list with one element of the wrong type is ignored as a whole.
  parsed->parseWith(json::parse(R"({"similar_items":[{"item_id":"s3"},"s4"]})"));
  EXPECT_EQ(parsed->similarItems.size(), 2u);
}

// "item_name" fills the subtitle, not the title, and no picture is loaded while parsing.
TEST_F(ClothItemTest, TextFields) {
  auto parsed = item(
      R"({"item_name":"Coat","item_description":"warm","item_description_html":"<b>warm</b>",
          "item_video":"v.mp4","video_thumb":"v.jpg","item_price":"80","item_currency":"$"})");
  EXPECT_EQ(parsed->subtitle, "Coat");
  EXPECT_EQ(parsed->itemDescription, "warm");
  EXPECT_EQ(parsed->itemDescriptionHtml, "<b>warm</b>");
  EXPECT_EQ(parsed->videoURLString, "v.mp4");
  EXPECT_EQ(parsed->videoThumbURLString, "v.jpg");
  EXPECT_EQ(parsed->price, "80");
  EXPECT_EQ(parsed->currency, "$");
  EXPECT_FALSE(parsed->image);
  EXPECT_TRUE(logEntries().empty());
}

// setDesigner looks up the text "id" in Factory::shared. It sets the cached designer when the id
// is found and null when it is not. With no text id it leaves the item's designer unchanged.
TEST_F(ClothItemTest, DesignerComesFromTheSharedCache) {
  auto dee = Designer::make("d1", "dee");
  Factory::shared().add(Designer::make("d0", "other"));
  Factory::shared().add(dee);
  struct Case {
    json from;
    std::shared_ptr<Designer> designer;
  };
  const Case cases[] = {
      {{{"id", "d1"}, {"name", "Dee"}}, dee},
      {{{"id", "d9"}}, nullptr},  // not cached: none, replacing what the item had
      {{{"id", 1}}, dee},         // no text identifier: left as it was
      {json::object(), dee},
  };
  for (const auto& c : cases) {
    ClothItem existing("i1", "", 0, "");
    existing.designer = dee;
    existing.setDesigner(c.from);
    EXPECT_EQ(existing.designer, c.designer) << c.from.dump();
  }
}

}  // namespace
}  // namespace tavlin
