#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "src/discovery/CategoryListVC.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ShopChildCategory.hpp"
#include "src/model/ShopSubCategory.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::CategoryListVC;

std::shared_ptr<tavlin::ShopSubCategory> sub(const std::string& id, const std::string& name) {
  auto category = std::make_shared<tavlin::ShopSubCategory>(id);
  category->name = name;
  return category;
}

class CategoryListVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {};

TEST_F(CategoryListVCTest, ChildrenOpenTheirSubCategoriesWhichOpenTheirItems) {
  auto child = std::make_shared<tavlin::ShopChildCategory>("c-1");
  child->name = "Dresses";
  child->subcategoies = {sub("s-1", "Slip dresses"), sub("s-2", "Maxi dresses")};
  auto list = std::make_shared<CategoryListVC>();
  list->childCategoryList = {child};
  list->subCategoryList = {sub("s-9", "Never shown")};
  push(list);
  EXPECT_TRUE(screen().exists(By::text(CategoryListVC::kDefaultTitle)));
  EXPECT_FALSE(screen().exists(By::text("Never shown")));

  screen().tap(By::text("Dresses"));
  settle();
  auto subList = driver().visibleNavigationController()->topViewController();
  ASSERT_TRUE(std::dynamic_pointer_cast<CategoryListVC>(subList));
  EXPECT_TRUE(screen().exists(By::text("Maxi dresses")));

  // A failed load still opens the collection, empty.
  server().reply("/apis/getItemsByMenWomenCategory", json{{"status", "fail"}}, 500);
  screen().tap(By::text("Slip dresses"));
  ASSERT_TRUE(server().waitForRequests(1));
  const json sent = json::parse(server().requests()[0].body);
  EXPECT_EQ(sent["category_id"], "s-1");
  EXPECT_EQ(sent["offset"], 0);
  waitFor([&] {
    return std::dynamic_pointer_cast<tavlin::CollectionsVC>(
               driver().visibleNavigationController()->topViewController()) != nullptr;
  });
  auto collections = std::dynamic_pointer_cast<tavlin::CollectionsVC>(
      driver().visibleNavigationController()->topViewController());
  EXPECT_EQ(collections->collectionTitle, "Slip dresses");
  EXPECT_EQ(collections->collectionType->kind, tavlin::CollectionVCType::Kind::genderItemCategory);
  EXPECT_TRUE(collections->clothItems->empty());
}

}  // namespace
