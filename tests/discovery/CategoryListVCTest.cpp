/*
 * Tests the category list screen. When it has child categories it lists those and not its
 * subcategories; tapping a child pushes another list of that child's subcategories. Tapping a
 * subcategory requests its items from offset 0 and pushes a collection screen titled with its
 * name, which stays empty when the load fails. A second test serves pictures of several sizes and
 * checks that each row shows its picture in one square thumbnail frame, clipped, with the name
 * beside it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/TableView.hpp"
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
using support::LoopbackServer;
using tavlin::CategoryListVC;

// Builds a subcategory with the given ID and name and nothing else set.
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
  // Set alongside the children to show that a list with children ignores its subcategories.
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
  // The first request is the items request for the tapped subcategory, starting at offset 0.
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
  // The collection is of the gender item category kind, and has no items after the failed load.
  EXPECT_EQ(collections->collectionType->kind, tavlin::CollectionVCType::Kind::genderItemCategory);
  EXPECT_TRUE(collections->clothItems->empty());
}

TEST_F(CategoryListVCTest, EveryRowShowsItsPictureAsAThumbnailOfOneSize) {
  struct Picture {
    const char* name;
    kit::Size size;
  };
  // Larger and smaller than a row, wide and tall: the demo catalogue has all of them.
  const Picture pictures[] = {{"wide", {400, 200}}, {"tall", {60, 180}}, {"small", {40, 40}}};
  auto list = std::make_shared<CategoryListVC>();
  for (const Picture& picture : pictures) {
    // Each picture is a white PNG of its size, served as image/png at its own path.
    const auto png = *kit::Image::filled(picture.size, kit::Color::white())->pngData();
    const std::string path = std::string("/img/") + picture.name + ".png";
    server().reply(
        path, LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
    auto category = sub(picture.name, picture.name);
    category->imageUrl = server().url(path);
    list->subCategoryList.push_back(category);
  }
  push(list);
  // Waits until every picture is in the in-memory image cache, so the rows can show them after
  // settling.
  waitFor([&] {
    for (const Picture& picture : pictures)
      if (!kit::ImageCache::shared().memoryImage(
              server().url(std::string("/img/") + picture.name + ".png")))
        return false;
    return true;
  });
  settle();

  const kit::Rect first = list->tableView()->cellForRow({0, 0})->imageView()->frame();
  // The first row's thumbnail is a square of kThumbnailSide.
  EXPECT_EQ(first.size,
            (kit::Size{CategoryListVC::kThumbnailSide, CategoryListVC::kThumbnailSide}));
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(pictures[row].name);
    auto cell = list->tableView()->cellForRow({0, row});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->imageView()->image());
    // Each image keeps its own size while its view keeps the first row's frame, so wide, tall and
    // small pictures all fit the same square.
    EXPECT_EQ(cell->imageView()->image()->size(), pictures[row].size);
    EXPECT_EQ(cell->imageView()->frame(), first);
    EXPECT_GT(cell->textLabel()->frame().minX(), first.maxX()) << "the name beside the picture";
    EXPECT_TRUE(cell->imageView()->clipsToBounds());
  }
}

}  // namespace
