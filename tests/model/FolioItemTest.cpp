// Lookbooks, vote items, the deck's placeholder cards and search tags.
#include "src/model/FolioItem.hpp"

#include <gtest/gtest.h>

#include "src/model/ClothItemTag.hpp"
#include "src/model/EmptyClothItem.hpp"
#include "src/model/NullClothItem.hpp"
#include "src/model/VoteItem.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class FolioItemTest : public support::TestEnvironment {
 protected:
  // Builds an array of count objects, each holding only a text item_id "i0", "i1" and so on, which
  // the lookbook reader accepts as items.
  static json items(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
      list.push_back({{"item_id", "i" + std::to_string(i)}});
    return list;
  }
  // Makes a cloth item with the given identifier and the other constructor arguments empty or
  // zero.
  static std::shared_ptr<ClothItem> plainItem(const std::string& id) {
    return std::make_shared<ClothItem>(id, "", 0, "");
  }
};

TEST_F(FolioItemTest, ReaderRules) {
  struct Case {
    const char* name;
    json object;
    std::optional<size_t> itemCount;  // none: refused
    const char* warning;
  };
  // A lookbook needs a text folio_id, empty allowed, and at least two usable items; reading sets
  // no upper bound, so twelve pass. With a text among the items, two items are still usable, yet
  // the lookbook is refused, so a single non-object element counts as fewer than two.
  const Case cases[] = {
      {"two items", {{"folio_id", "f1"}, {"items", items(2)}}, 2, nullptr},
      {"twelve items", {{"folio_id", "f1"}, {"items", items(12)}}, 12, nullptr},
      {"empty identifier", {{"folio_id", ""}, {"items", items(2)}}, 2, nullptr},
      {"one item",
       {{"folio_id", "f1"}, {"items", items(1)}},
       std::nullopt,
       "folio contains less than 2 "},
      {"two of three without identifier",
       {{"folio_id", "f1"}, {"items", json::parse(R"([{"item_id":"a"},{},{"item_id":5}])")}},
       std::nullopt,
       "folio contains less than 2 "},
      {"items with a text among them",
       {{"folio_id", "f1"}, {"items", json::parse(R"([{"item_id":"a"},{"item_id":"b"},"c"])")}},
       std::nullopt,
       "folio contains less than 2 "},
      {"identifier as number",
       {{"folio_id", 4}, {"items", items(2)}},
       std::nullopt,
       "folio id is nil"},
      {"no identifier", {{"items", items(2)}}, std::nullopt, "folio id is nil"},
  };
  for (const auto& c : cases) {
    clearLog();
    auto folio = FolioItem::parseFolioItem(c.object);
    EXPECT_EQ(folio ? std::optional(folio->clothItems.size()) : std::nullopt, c.itemCount)
        << c.name;
    if (c.warning) {
      // Each refusal logs its warning once under the reader's label.
      EXPECT_EQ(logged(c.warning, "parseFolioItem(with:)"), 1) << c.name;
    }
    if (folio) {
      EXPECT_EQ(folio->id, c.object["folio_id"].get<std::string>()) << c.name;
    }
  }
}

TEST_F(FolioItemTest, ReadsItsOwnKeysOnly) {
  // Values padded with spaces are trimmed: " 1" marks it favorited, " 2" gives the dazzo review
  // status and " 4" a count of 4. item_name and item_price are not read, so subtitle stays unset
  // and price keeps "0.0"; an item's title comes from item_designer.
  auto folio = FolioItem::parseFolioItem(json::parse(
      R"({"folio_id":"f1","folio_title":"Autumn","user_id":"u1","is_favorite":" 1",
          "is_reviewed":" 2","dazzo_count":" 4","pass_count":"3","item_name":"ignored",
          "item_price":"9","items":[{"item_id":"a","item_designer":"Dee"},{"item_id":"b"}]})"));
  ASSERT_TRUE(folio);
  EXPECT_EQ(folio->title, "Autumn");
  EXPECT_EQ(folio->userID, "u1");
  EXPECT_TRUE(folio->isFavorited);
  EXPECT_EQ(folio->reviewStatus, ReviewStatus::dazzo);
  EXPECT_EQ(folio->dazzoCount, 4);
  EXPECT_EQ(folio->passCount, 3);
  EXPECT_FALSE(folio->subtitle);
  EXPECT_EQ(folio->price, "0.0");
  EXPECT_EQ(folio->clothItems[0]->title, "Dee");
}

TEST_F(FolioItemTest, AddClothItem) {
  auto tenItems = [] {
    auto folio = std::make_shared<FolioItem>("f", "", std::vector<std::shared_ptr<ClothItem>>());
    for (int i = 0; i < 10; ++i)
      folio->clothItems.push_back(plainItem("i" + std::to_string(i)));
    return folio;
  };
  auto lookbook = std::make_shared<FolioItem>("f2", "", std::vector<std::shared_ptr<ClothItem>>());
  struct Case {
    const char* name;
    std::shared_ptr<FolioItem> folio;
    std::shared_ptr<ClothItem> item;
    const char* warning;  // null: added
  };
  // A duplicate identifier, matched by identifier rather than by object, is reported ahead of the
  // limit of ten, so a duplicate into a full lookbook warns of the duplicate.
  const Case cases[] = {
      {"new item", std::make_shared<FolioItem>("f", "", std::vector{plainItem("a")}),
       plainItem("b"), nullptr},
      {"lookbook into an empty lookbook",
       std::make_shared<FolioItem>("f", "", std::vector<std::shared_ptr<ClothItem>>()), lookbook,
       "Cannot add folio item as cloth item to Folio"},
      {"another object with a held identifier",
       std::make_shared<FolioItem>("f", "", std::vector{plainItem("a")}), plainItem("a"),
       "Item already exists"},
      {"duplicate into a full lookbook", tenItems(), plainItem("i3"), "Item already exists"},
      {"eleventh item", tenItems(), plainItem("new"), "at most 10 items..."},
  };
  for (const auto& c : cases) {
    clearLog();
    const size_t before = c.folio->clothItems.size();
    // addClothItem returns true only when it appended; a refusal logs once and leaves the count
    // unchanged.
    EXPECT_EQ(c.folio->addClothItem(c.item), c.warning == nullptr) << c.name;
    if (c.warning) {
      EXPECT_EQ(logged(c.warning, "addClothItem(_:)"), 1) << c.name;
      EXPECT_EQ(c.folio->clothItems.size(), before) << c.name;
    } else {
      EXPECT_EQ(c.folio->clothItems.back(), c.item) << c.name;
    }
  }

  // A lookbook of twelve read from the service refuses every further item.
  auto big = FolioItem::parseFolioItem({{"folio_id", "f"}, {"items", items(12)}});
  // A lookbook of twelve read from the service is already past ten, so any further item is
  // refused.
  ASSERT_TRUE(big);
  EXPECT_FALSE(big->addClothItem(plainItem("x")));
}

TEST_F(FolioItemTest, NewLookbookFromTheEditor) {
  // The arguments are identifier, title and items; price, currency and userID take the defaults
  // checked below.
  FolioItem folio("com.qel.foo.id", "Mine", {plainItem("a")});
  EXPECT_EQ(folio.id, "com.qel.foo.id");
  EXPECT_EQ(folio.title, "Mine");
  EXPECT_EQ(folio.price, "0.0");
  EXPECT_EQ(folio.currency, "");
  EXPECT_EQ(folio.userID, "");
  EXPECT_EQ(folio.clothItems.size(), 1u);
}

TEST_F(FolioItemTest, VoteItem) {
  // The title comes from collection, not item_designer, and detailImageURLs from item_image; image
  // "a" is already in that list and is not added again.
  auto vote = VoteItem::parse(json::parse(
      R"({"item_id":"v1","item_designer":"Dee","collection":"Spring","vote_id":"7",
          "item_image":["a","b"],"image":"a"})"));
  ASSERT_TRUE(vote);
  EXPECT_EQ(vote->title, "Spring");
  EXPECT_EQ(vote->voteID, "7");
  EXPECT_EQ(vote->detailImageURLs, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(logEntries().empty());

  // Here image "c" is not in item_image and is appended, and the missing vote_id leaves an empty
  // one and a single warning.
  auto appended =
      VoteItem::parse(json::parse(R"({"item_id":"v2","item_image":["a"],"image":"c"})"));
  ASSERT_TRUE(appended);
  EXPECT_EQ(appended->detailImageURLs, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(appended->voteID, "");
  EXPECT_EQ(logged("missing vote id...", "parse(with:)"), 1);
  EXPECT_EQ(logEntries().size(), 1u);
}

TEST_F(FolioItemTest, DeckPlaceholders) {
  // The two placeholder cards share empty text and price "0.0", and differ only in their fixed
  // identifiers and their types, which dynamic casts tell apart.
  EmptyClothItem end;
  NullClothItem blank;
  EXPECT_EQ(end.id, "empty-cloth-item-foo-id");
  EXPECT_EQ(blank.id, "null-cloth-item-foo-id");
  for (const ClothItem* card :
       {static_cast<const ClothItem*>(&end), static_cast<const ClothItem*>(&blank)}) {
    EXPECT_EQ(card->title, "");
    EXPECT_EQ(card->price, "0.0");
    EXPECT_EQ(card->currency, "");
  }
  std::shared_ptr<ClothItem> card = std::make_shared<EmptyClothItem>();
  EXPECT_TRUE(std::dynamic_pointer_cast<EmptyClothItem>(card));
  EXPECT_FALSE(std::dynamic_pointer_cast<NullClothItem>(card));
}

TEST_F(FolioItemTest, SearchTags) {
  struct Case {
    const char* object;
    std::optional<std::pair<std::string, std::string>> tag;
  };
  // tag_id must be non-empty text or no tag is made; label becomes empty when it is missing or not
  // text, and no case logs anything.
  const Case cases[] = {
      {R"({"tag_id":"t1","label":"denim"})", std::pair{"t1", "denim"}},
      {R"({"tag_id":"t1"})", std::pair{"t1", ""}},
      {R"({"tag_id":"t1","label":3})", std::pair{"t1", ""}},
      {R"({"tag_id":"","label":"denim"})", std::nullopt},
      {R"({"tag_id":1,"label":"denim"})", std::nullopt},
  };
  for (const auto& c : cases) {
    auto tag = ClothItemTag::parse(json::parse(c.object));
    EXPECT_EQ(tag ? std::optional(std::pair(tag->id, tag->label)) : std::nullopt, c.tag)
        << c.object;
  }
  EXPECT_TRUE(logEntries().empty());
}

}  // namespace
}  // namespace tavlin
