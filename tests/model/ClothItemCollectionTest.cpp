/*
 * Tests parseDesignerCollection, which reads a designer collection from JSON where only the
 * identifier is required. Each optional text that is missing or of the wrong type logs its own
 * warning, in a fixed order. Collections compare and hash by identifier alone, so two parses of
 * one collection collapse into a single set entry.
 */
#include "src/model/ClothItemCollection.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class ClothItemCollectionTest : public support::TestEnvironment {};

TEST_F(ClothItemCollectionTest, ReadsEveryText) {
  auto collection =
      ClothItemCollection::parseDesignerCollection({{"designer_collection_id", "c1"},
                                                    {"designer_collection_title", "Spring"},
                                                    {"designer_collection_subtitle", "Line"},
                                                    {"designer_collection_image", "c.jpg"},
                                                    {"designer_name", "Ann"},
                                                    {"designer_username", "ann"}});
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->id, "c1");
  EXPECT_EQ(collection->title, "Spring");
  EXPECT_EQ(collection->subtitle, "Line");
  EXPECT_EQ(collection->imageURL, "c.jpg");
  EXPECT_EQ(collection->designerName, "Ann");
  EXPECT_EQ(collection->designerUsername, "ann");
  // With every field present, parsing logs nothing.
  EXPECT_TRUE(logEntries().empty());
}

TEST_F(ClothItemCollectionTest, OnlyTheIdentifierIsRequired) {
  // A title of the wrong type counts as missing; an empty identifier is accepted.
  auto collection = ClothItemCollection::parseDesignerCollection(
      {{"designer_collection_id", ""}, {"designer_collection_title", 5}});
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->id, "");
  EXPECT_EQ(collection->title, "");
  // A missing title falls back to empty text, while a missing subtitle and username stay none.
  EXPECT_EQ(collection->subtitle, std::nullopt);
  EXPECT_EQ(collection->designerUsername, std::nullopt);
  std::vector<std::string> messages;
  for (const auto& entry : logEntries()) {
    EXPECT_EQ(entry.label, "parseDesignerCollection(_:)");
    EXPECT_EQ(entry.level, kelbrin::Log::Level::warning);
    messages.push_back(entry.message);
  }
  // One warning for each missing field, in this order, all under one label and at warning level.
  EXPECT_EQ(messages,
            (std::vector<std::string>{"title is nil", "subtitle is nil", "image url is nil",
                                      "designer name is nil", "designer username is nil"}));

  for (const json& refused : {json{{"designer_collection_id", 3}}, json::object()}) {
    clearLog();
    EXPECT_FALSE(ClothItemCollection::parseDesignerCollection(refused));
    // A number id and a missing id are refused, each with one log line.
    EXPECT_EQ(logged("designer collection id is nil", "parseDesignerCollection(_:)"), 1);
  }
}

TEST_F(ClothItemCollectionTest, EqualAndHashedByIdentifier) {
  auto a = ClothItemCollection::parseDesignerCollection(
      {{"designer_collection_id", "c"}, {"designer_collection_title", "A"}});
  auto b = ClothItemCollection::parseDesignerCollection(
      {{"designer_collection_id", "c"}, {"designer_collection_title", "B"}});
  ASSERT_TRUE(a && b);
  // The titles differ ("A" and "B") but the ids match, so the two compare equal and the set keeps
  // one.
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(std::hash<ClothItemCollection>{}(*a), std::hash<ClothItemCollection>{}(*b));
  std::unordered_set<ClothItemCollection> set = {*a, *b};
  EXPECT_EQ(set.size(), 1u);
}

}  // namespace
}  // namespace tavlin
