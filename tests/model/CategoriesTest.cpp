/*
 * Tests the JSON readers for the category models: the featured-category tree, the three-level shop
 * tree, the gender tree, the collection count on ClothItemCategory and the featured header slide.
 * Each make function returns null for an input it refuses. Refused children are dropped from their
 * parent's list, while the rest of the tree is kept. Log checks show which refusals leave a log
 * line and which are silent.
 */
#include <gtest/gtest.h>

#include "src/model/ClothItemCategory.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "src/model/FeaturedHeaderInfo.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/ShopCategories.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

class CategoriesTest : public support::TestEnvironment {};

// A text id that is not empty is accepted. Empty text logs "category id is empty". A non-text or
// missing id logs "no category id in rawdata".
TEST_F(CategoriesTest, FeaturedCategoryIdentifierRules) {
  struct Case {
    json object;
    const char* log;  // null when the node is made
  };
  const std::vector<Case> cases = {
      {{{"category_id", "c1"}}, nullptr},
      {{{"category_id", ""}}, "category id is empty"},
      {{{"category_id", 7}}, "no category id in rawdata"},
      {json::object(), "no category id in rawdata"},
  };
  for (const auto& c : cases) {
    clearLog();
    auto node = FeaturedCategory::make(c.object);
    // A node is made exactly when the case expects no log line.
    EXPECT_EQ(node == nullptr, c.log != nullptr) << c.object;
    if (c.log) {
      EXPECT_EQ(logged(c.log, "featured-category-log"), 1) << c.object;
    }
  }
}

// The middle child has no id and is dropped, so root keeps 2 subcategories. The test also checks
// the three states of a subcategory list: an empty array gives an empty list, no key gives none,
// and a list of objects gives nodes.
TEST_F(CategoriesTest, FeaturedCategoryTreeKeepsEveryLevelAndDropsRefusedChildren) {
  json object = {
      {"category_id", "root"},
      {"category_name", "Root"},
      {"sub_categories",
       {{{"category_id", "a"},
         {"sub_categories", {{{"category_id", "a1"}, {"sub_categories", json::array()}}}}},
        {{"category_name", "no id"}},
        {{"category_id", "b"}, {"category_image", "b.jpg"}}}}};
  auto root = FeaturedCategory::make(object);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "Root");
  // Root has no "category_image", so its cover is none rather than empty text.
  EXPECT_EQ(root->coverImageURL, std::nullopt);
  ASSERT_TRUE(root->subcategories);
  ASSERT_EQ(root->subcategories->size(), 2u);
  const auto& a = (*root->subcategories)[0];
  EXPECT_EQ(a->id, "a");
  ASSERT_TRUE(a->subcategories);
  ASSERT_EQ(a->subcategories->size(), 1u);
  EXPECT_EQ((*a->subcategories)[0]->id, "a1");
  ASSERT_TRUE((*a->subcategories)[0]->subcategories);
  // a1's empty "sub_categories" array is kept as a present but empty list.
  EXPECT_TRUE((*a->subcategories)[0]->subcategories->empty());
  const auto& b = (*root->subcategories)[1];
  EXPECT_EQ(b->coverImageURL, "b.jpg");
  // b has no "sub_categories" key, so its list is none.
  EXPECT_EQ(b->subcategories, std::nullopt);

  // A list holding one element that is no object counts as no list at all.
  auto mixed = FeaturedCategory::make(
      {{"category_id", "m"}, {"sub_categories", {{{"category_id", "x"}}, "y"}}});
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->subcategories, std::nullopt);
}

// The shop tree reads its children from "child" and each child's subcategories from
// "sub_category", not "sub_categories". The child with id 3 and the subcategory with an empty id
// are dropped, leaving 2 children and 1 subcategory.
TEST_F(CategoriesTest, ShopTreeLevelsAndTheDesignerFlag) {
  json object = {{"category_id", "s"},
                 {"designer_featured", 1},
                 {"child",
                  {{{"category_id", "c1"},
                    {"category_name", "Child"},
                    {"category_image", "c.jpg"},
                    {"designer_featured", 0},
                    {"sub_category", {{{"category_id", "s1"}}, {{"category_id", ""}}}}},
                   {{"category_id", 3}},
                   {{"category_id", "c2"}, {"designer_featured", 2}}}}};
  auto shop = ShopCategories::make(object);
  ASSERT_TRUE(shop);
  EXPECT_TRUE(shop->designerCat);
  EXPECT_EQ(shop->name, "");
  EXPECT_EQ(shop->imageUrl, "");  // empty text, not none
  ASSERT_EQ(shop->childcategoies.size(), 2u);
  const auto& child = shop->childcategoies[0];
  EXPECT_EQ(child->name, "Child");
  EXPECT_EQ(child->imageUrl, "c.jpg");
  EXPECT_FALSE(child->designerCat);
  ASSERT_EQ(child->subcategoies.size(), 1u);
  EXPECT_EQ(child->subcategoies[0]->id, "s1");
  EXPECT_EQ(child->subcategoies[0]->imageUrl, "");
  // c2 has a "designer_featured" of 2, which does not count as featuring designers.
  EXPECT_FALSE(shop->childcategoies[1]->designerCat);

  struct FlagCase {
    json value;
    bool designerCat;
  };
  // Without "designer_featured" the category is read as not featuring designers.
  for (const auto& c : std::vector<FlagCase>{{1, true},
                                             {1.0, true},
                                             {true, true},
                                             {0, false},
                                             {2, false},
                                             {nullptr, false},
                                             {"1", true},
                                             {json::array(), false}}) {
    json entry = {{"category_id", "s"}, {"designer_featured", c.value}};
    EXPECT_EQ(ShopCategories::make(entry)->designerCat, c.designerCat) << c.value;
    EXPECT_EQ(ShopChildCategory::make(entry)->designerCat, c.designerCat) << c.value;
  }
  EXPECT_FALSE(ShopCategories::make({{"category_id", "s"}})->designerCat);
  EXPECT_FALSE(ShopChildCategory::make({{"category_id", "s"}})->designerCat);

  // An empty id, a number id and a missing id are refused at all three shop levels.
  for (const json& refused :
       {json{{"category_id", ""}}, json{{"category_id", 1}}, json::object()}) {
    EXPECT_FALSE(ShopCategories::make(refused));
    EXPECT_FALSE(ShopChildCategory::make(refused));
    EXPECT_FALSE(ShopSubCategory::make(refused));
  }
  // Shop refusals leave no log line, unlike the featured-category ones.
  EXPECT_TRUE(logEntries().empty());
}

// The gender given to make is copied into every subcategory that is kept. The one with an empty id
// is dropped, leaving 2.
TEST_F(CategoriesTest, GenderTreeHandsItsGenderToEverySubCategory) {
  json object = {{"category_id", "w"},
                 {"category_name", "Women"},
                 {"sub_categories",
                  {{{"category_id", "w1"}, {"category_name", "Dresses"}},
                   {{"category_id", ""}},
                   {{"category_id", "w2"}, {"category_image", "w2.jpg"}}}}};
  auto tree = GenderItemCategory::make(object, "Women");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->name, "Women");
  EXPECT_EQ(tree->imageUrl, "");
  ASSERT_EQ(tree->subcategoies.size(), 2u);
  for (const auto& sub : tree->subcategoies)
    EXPECT_EQ(sub->gender, "Women");
  EXPECT_EQ(tree->subcategoies[0]->name, "Dresses");
  EXPECT_EQ(tree->subcategoies[1]->imageUrl, "w2.jpg");

  auto alone = GenderItemSubCategory::make({{"category_id", "x"}});
  ASSERT_TRUE(alone);
  // A subcategory made on its own, outside a tree, has empty text for its gender.
  EXPECT_EQ(alone->gender, "");
  EXPECT_FALSE(GenderItemCategory::make({{"category_id", 5}}, "Men"));
  EXPECT_FALSE(GenderItemSubCategory::make({{"category_id", ""}}));
}

// "total" is read from an integer or from text that is a whole number, so both "12" and 12 give
// 12. Empty text, words, a leading space, 12.5 and null all give 0.
TEST_F(CategoriesTest, CollectionCategoryCount) {
  struct Case {
    json total;
    std::int64_t count;
  };
  for (const auto& c : std::vector<Case>{
           {"12", 12}, {12, 12}, {"", 0}, {"twelve", 0}, {" 12", 0}, {12.5, 0}, {nullptr, 0}}) {
    ClothItemCategory category("c");
    category.update({{"name", "Tops"}, {"total", c.total}});
    EXPECT_EQ(category.itemCountInCollection, c.count) << c.total;
    EXPECT_EQ(category.name, "Tops");
  }
  ClothItemCategory category("c");
  category.name = "kept";
  // A name that is not text leaves the earlier name in place.
  category.update({{"name", 1}});
  EXPECT_EQ(category.name, "kept");
}

// "file" only has to be text, even empty text, for a slide to be made. A number or a missing file
// refuses the slide, and a number designer_id reads as none.
TEST_F(CategoriesTest, HeaderSlideNeedsTextUnderFile) {
  auto slide = FeaturedHeaderInfo::make(
      {{"file", ""}, {"title", "T"}, {"file_link", "http://l"}, {"designer_id", 4}});
  ASSERT_TRUE(slide);
  EXPECT_EQ(slide->imageURL, "");
  EXPECT_EQ(slide->title, "T");
  EXPECT_EQ(slide->infoURL, "http://l");
  EXPECT_EQ(slide->designerID, std::nullopt);
  EXPECT_FALSE(FeaturedHeaderInfo::make({{"file", 1}}));
  EXPECT_FALSE(FeaturedHeaderInfo::make(json::object()));
}

}  // namespace
}  // namespace tavlin
