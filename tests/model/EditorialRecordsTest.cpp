// Offers, designer rooms, pinned room goods, spotlight articles and rewards.
#include <gtest/gtest.h>

#include <functional>

#include "src/model/DesignerRooms.hpp"
#include "src/model/Offers.hpp"
#include "src/model/Reward.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/model/Spotlight.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class EditorialRecordsTest : public support::TestEnvironment {};

// Each reader: parse, then the identifier it gave (none when it refused the object).
struct Reader {
  // name labels a failure message, key is where each case puts the identifier, and warning is the
  // text expected once per refusal.
  const char* name;
  const char* key;
  const char* warning;
  std::function<std::optional<std::string>(const json&)> parse;
};

// Pairs Record::parse with a pointer to the record's identifier member, so five record types run
// through one loop. A refused parse gives nullopt.
template <typename Record, typename Id>
std::function<std::optional<std::string>(const json&)> reader(Id id) {
  return [id](const json& object) -> std::optional<std::string> {
    auto record = Record::parse(object);
    if (!record)
      return std::nullopt;
    // Reads the identifier from the parsed record through the pointer-to-member.
    return (*record).*id;
  };
}

TEST_F(EditorialRecordsTest, IdentifierRules) {
  const Reader readers[] = {
      {"Offers", "offer_id", "offer id is missing...", reader<Offers>(&Offers::offerId)},
      {"DesignerRooms", "room_id", "room id is missing...",
       reader<DesignerRooms>(&DesignerRooms::room_id)},
      {"RoomItemDetails", "item_id", "room id is missing...",
       reader<RoomItemDetails>(&RoomItemDetails::itemId)},
      {"Spotlight", "spotlight_id", "id is missing...", reader<Spotlight>(&Spotlight::spotId)},
      {"Reward", "id", "id is missing...", reader<Reward>(&Reward::id)},
  };
  struct Case {
    json value;  // under the reader's key; null: key absent
    std::optional<std::string> id;
  };
  // Only a text identifier is accepted, empty included. A number, a list holding text, or no key
  // at all refuses the record with one warning.
  const Case cases[] = {
      {"r7", "r7"},
      {"", ""},
      {7, std::nullopt},
      {json::array({"r7"}), std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& r : readers) {
    for (const auto& c : cases) {
      clearLog();
      json object = {{"title", "T"}};
      // A null value marks the case with no key, so the key is left out rather than written as
      // JSON null.
      if (!c.value.is_null())
        object[r.key] = c.value;
      EXPECT_EQ(r.parse(object), c.id) << r.name << " " << object.dump();
      EXPECT_EQ(logged(r.warning, "parse(with:)"), c.id ? 0 : 1) << r.name << " " << object.dump();
    }
  }
}

TEST_F(EditorialRecordsTest, UpdateReadsTheIdentifierOnlyWhileItIsEmpty) {
  // Starting from an empty id, update takes the first id it sees and keeps it afterwards, so the
  // later "r2" is ignored.
  Reward reward("");
  reward.update(json{{"id", "r1"}, {"title", "Free tote"}});
  EXPECT_EQ(reward.id, "r1");
  reward.update(json{{"id", "r2"}, {"title", 3}});
  EXPECT_EQ(reward.id, "r1");
  EXPECT_EQ(reward.title, "Free tote");  // a number leaves the text as it was
}

TEST_F(EditorialRecordsTest, OfferSpotlightAndRewardFields) {
  auto offer = Offers::parse(json::parse(
      R"({"offer_id":"o1","title":"Sale","url":"https://shop.example/s","designer_id":"d4",
          "image":"https://img.example/o.jpg"})"));
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->offerTitle, "Sale");
  EXPECT_EQ(offer->offerURL, "https://shop.example/s");
  EXPECT_EQ(offer->offerDesignerId, "d4");
  EXPECT_EQ(offer->offerImageURL, "https://img.example/o.jpg");

  auto article = Spotlight::parse(json::parse(
      R"({"spotlight_id":"s1","title":"T","sub_title":"S","date":"12 May","image":"i",
          "cover_image":"c","author_name":"A","spotlight":"<p>body</p>"})"));
  ASSERT_TRUE(article);
  EXPECT_EQ(article->subtitle, "S");
  EXPECT_EQ(article->spotlightDate, "12 May");
  EXPECT_EQ(article->imageURL, "i");
  EXPECT_EQ(article->coverImageURL, "c");
  EXPECT_EQ(article->authorName, "A");
  EXPECT_EQ(article->spotlight, "<p>body</p>");

  // A number under image leaves imageURL unset, and a missing title leaves title unset, while the
  // text fields are copied.
  auto reward = Reward::parse(json{{"id", "r"}, {"sub_title", "x"}, {"image", 4}, {"url", "u"}});
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->subtitle, "x");
  EXPECT_FALSE(reward->imageURL);
  EXPECT_EQ(reward->actionURL, "u");
  EXPECT_FALSE(reward->title);
}

TEST_F(EditorialRecordsTest, RoomCoordinatesAreTakenOnlyAsAListOfTextObjects) {
  struct Case {
    const char* coordinates;
    size_t count;
  };
  // Coordinates are kept only when the value is a list whose elements are all objects of text
  // values. A single number, or one element that is not an object, gives an empty list rather than
  // dropping just that element.
  const Case cases[] = {
      {R"([{"x":"0.2","y":"0.4","item_id":"7"},{"x":"0.5","y":"0.5"}])", 2},
      {R"([])", 0},
      {R"([{"x":"0.2","y":0.4}])", 0},         // a number among the values
      {R"([{"x":"0.2","y":"0.4"}, "x"])", 0},  // an element that is no object
      {R"("x=0.2")", 0},
  };
  for (const auto& c : cases) {
    auto room =
        DesignerRooms::parse(json{{"room_id", "r"}, {"coordinates", json::parse(c.coordinates)}});
    ASSERT_TRUE(room);
    EXPECT_EQ(room->roomCoordinates.size(), c.count) << c.coordinates;
  }
  auto room = DesignerRooms::parse(json::parse(
      R"({"room_id":"r","title":"Loft","description":"d","image":"i",
          "coordinates":[{"x":"0.2","y":"0.4"}]})"));
  ASSERT_TRUE(room);
  EXPECT_EQ(room->title, "Loft");
  EXPECT_EQ(room->description, "d");
  EXPECT_EQ(room->roomImageURL, "i");
  ASSERT_EQ(room->roomCoordinates.size(), 1u);
  EXPECT_EQ(room->roomCoordinates[0].at("y"), "0.4");

  // A later list that fails the rule leaves the earlier one in place.
  room->update(json{{"coordinates", json::parse(R"([{"x":1}])")}});
  EXPECT_EQ(room->roomCoordinates.size(), 1u);
}

TEST_F(EditorialRecordsTest, RoomItemPriceText) {
  struct Case {
    const char* fields;  // besides "item_id"
    const char* price;
    const char* priceText;
  };
  // priceText puts the currency before the price, with "$" when no currency is given and nothing
  // when it is empty. An empty price or "0.00" gives a single space, while "0" and the default
  // "0.0" keep the prefix. A numeric item_price is ignored, leaving "0.0".
  const Case cases[] = {
      {R"({})", "0.0", "$0.0"},
      {R"({"item_currency":"EUR"})", "0.0", "EUR0.0"},
      {R"({"item_price":"0.00","item_currency":"EUR"})", "0.00", " "},
      {R"({"item_price":""})", "", " "},
      {R"({"item_price":"25"})", "25", "$25"},
      {R"({"item_price":25})", "0.0", "$0.0"},  // a number is ignored
      {R"({"item_price":"25","item_currency":""})", "25", "25"},
      {R"({"item_price":"0","item_currency":"EUR"})", "0", "EUR0"},
  };
  for (const auto& c : cases) {
    json object = json::parse(c.fields);
    object["item_id"] = "g1";
    auto item = RoomItemDetails::parse(object);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->price, c.price) << c.fields;
    EXPECT_EQ(item->priceText(), c.priceText) << c.fields;
  }
}

TEST_F(EditorialRecordsTest, RoomItemFields) {
  // Every text field is copied as given, item_image as a list of texts, and freshTimestamp starts
  // at 0.
  auto item = RoomItemDetails::parse(json::parse(
      R"({"item_id":"g1","item_name":"Coat","y_axis":"0.25","x_axis":"0.75","shop_url":"s",
          "item_url":"u","designer_name":"Dee","designer_id":"d1","designer_username":"dee",
          "item_image":["a","b"]})"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->item_name, "Coat");
  EXPECT_EQ(item->y_axis, "0.25");
  EXPECT_EQ(item->x_axis, "0.75");
  EXPECT_EQ(item->shop_url, "s");
  EXPECT_EQ(item->item_url, "u");
  EXPECT_EQ(item->designer_name, "Dee");
  EXPECT_EQ(item->designer_id, "d1");
  EXPECT_EQ(item->designer_username, "dee");
  EXPECT_EQ(item->item_Images, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(item->freshTimestamp, 0);

  // A list holding a number leaves item_Images unset as a whole, and a missing shop_url reads as
  // empty text.
  auto bare = RoomItemDetails::parse(json{{"item_id", "g2"}, {"item_image", {"a", 3}}});
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->item_Images);  // a list holding a number is ignored
  EXPECT_EQ(bare->shop_url, "");
}

}  // namespace
}  // namespace tavlin
