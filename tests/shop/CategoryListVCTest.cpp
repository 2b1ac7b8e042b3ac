/*
 * Screen tests for CategoryListVC, run in a ScreenTestEnvironment over an ApiTestEnvironment that
 * supplies a loopback server, a screen driver and a navigation stack. Each test builds a list from
 * categories made by sub(), pushes it, then taps rows by their text and checks the requests the
 * server recorded and the screen on top of the navigation stack. The fixture registers the
 * discovery screens, so a tapped subcategory can open a CollectionsVC. The tests cover child
 * categories opening their subcategories, a single request while items load, one thumbnail frame
 * for every row, and portrait-only orientation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/TableView.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ShopChildCategory.hpp"
#include "src/model/ShopSubCategory.hpp"
#include "src/shop/CategoryListVC.hpp"
#include "src/shop/ShopCategoryTableCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::CategoryListVC;

// Builds a subcategory with only an id and a display name; tests find its row by that name through
// By::text.
std::shared_ptr<tavlin::ShopSubCategory> sub(const std::string& id, const std::string& name) {
  auto category = std::make_shared<tavlin::ShopSubCategory>(id);
  category->name = name;
  return category;
}

class CategoryListVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The base SetUp runs before the screens are registered, so the environment exists before
  // anything is opened through it.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The item collection screen opens through the register of screens.
    tavlin::registerDiscoveryScreens();
  }
};

// A list given child categories shows those and not its own subCategoryList. A child opens a
// second CategoryListVC of that child's subcategories, and a subcategory asks for its items, then
// opens a collection even when the request fails.
TEST_F(CategoryListVCTest, ChildrenOpenTheirSubCategoriesWhichOpenTheirItems) {
  auto child = std::make_shared<tavlin::ShopChildCategory>("c-1");
  child->name = "Dresses";
  child->subcategoies = {sub("s-1", "Slip dresses"), sub("s-2", "Maxi dresses")};
  auto list = std::make_shared<CategoryListVC>();
  list->childCategoryList = {child};
  // This is set together with the children only to show that the children win: "Never shown" must
  // not appear as a row.
  list->subCategoryList = {sub("s-9", "Never shown")};
  push(list);
  EXPECT_TRUE(screen().exists(By::text(CategoryListVC::kDefaultTitle)));
  EXPECT_FALSE(screen().exists(By::text("Never shown")));

  screen().tap(By::text("Dresses"));
  settle();
  // The pushed screen must itself be a CategoryListVC, so a child opens another list and never the
  // items.
  auto subList = driver().visibleNavigationController()->topViewController();
  ASSERT_TRUE(std::dynamic_pointer_cast<CategoryListVC>(subList));
  EXPECT_TRUE(screen().exists(By::text("Maxi dresses")));

  // A failed load still opens the collection, empty.
  server().reply("/apis/getItemsByMenWomenCategory", json{{"status", "fail"}}, 500);
  screen().tap(By::text("Slip dresses"));
  ASSERT_TRUE(server().waitForRequests(1));
  // Index 0 is this tap's request, because pushing the list and opening the child send nothing to
  // the server.
  const json sent = json::parse(server().requests()[0].body);
  EXPECT_EQ(sent["category_id"], "s-1");
  EXPECT_EQ(sent["offset"], 0);
  // The collection is pushed only after the reply comes back, so the test polls until it is on
  // top.
  waitFor([&] {
    return std::dynamic_pointer_cast<tavlin::CollectionsVC>(
               driver().visibleNavigationController()->topViewController()) != nullptr;
  });
  auto collections = std::dynamic_pointer_cast<tavlin::CollectionsVC>(
      driver().visibleNavigationController()->topViewController());
  EXPECT_EQ(collections->collectionTitle, "Slip dresses");
  // The title comes from the tapped subcategory, and the 500 reply leaves clothItems empty but
  // still present.
  EXPECT_EQ(collections->collectionType->kind, tavlin::CollectionVCType::Kind::genderItemCategory);
  EXPECT_TRUE(collections->clothItems->empty());
}

// The held reply keeps the first load pending while more taps land. Only one request is sent and
// exactly one screen is pushed, depth + 1, and it is for the first row tapped.
TEST_F(CategoryListVCTest, TapsWhileItemsLoadOpenNothingMore) {
  support::HeldReply reply(json{{"status", "success"}, {"data", json::array()}});
  server().reply("/apis/getItemsByMenWomenCategory", reply.handler());
  auto list = std::make_shared<CategoryListVC>();
  list->subCategoryList = {sub("s-1", "Slip dresses"), sub("s-2", "Maxi dresses")};
  push(list);
  // Taken after the push, so the later checks count only the screens that taps opened.
  const auto depth = navigation().viewControllers().size();
  screen().tap(By::text("Slip dresses"));
  ASSERT_TRUE(server().waitForRequests(1));
  // A repeated tap on the same row and a tap on another row, both made while the first request is
  // held.
  screen().tap(By::text("Slip dresses"));
  screen().tap(By::text("Maxi dresses"));
  // These taps get to run their course before the reply is released, so any extra request or push
  // they caused would already be there.
  settle();
  reply.release();
  waitFor([&] { return navigation().viewControllers().size() > depth; });
  settle();
  // A count of 1 shows that neither later tap reached the server, even after the reply arrived.
  EXPECT_EQ(server().requestCount(), 1u);
  EXPECT_EQ(navigation().viewControllers().size(), depth + 1);
  auto collections =
      std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  ASSERT_TRUE(collections);
  EXPECT_EQ(collections->collectionTitle, "Slip dresses");

  // Once they have come, the list opens again.
  driver().goBack();
  settle();
  screen().tap(By::text("Maxi dresses"));
  // After going back the list takes taps again, and the second request, index 1, carries s-2.
  ASSERT_TRUE(server().waitForRequests(2));
  waitFor([&] { return navigation().viewControllers().size() > depth; });
  EXPECT_EQ(json::parse(server().requests()[1].body)["category_id"], "s-2");
}

// Each row shows a picture served by the loopback server at 400x200, 60x180 or 40x40. Every image
// view gets the same kImageSide square frame and clips its picture, the image keeps its own pixel
// size, and the title stands to the right of the picture.
TEST_F(CategoryListVCTest, EveryRowShowsItsPictureAsAThumbnailOfOneSize) {
  struct Picture {
    const char* name;
    kit::Size size;
  };
  // Larger and smaller than a row, wide and tall: the demo catalogue has all of them.
  const Picture pictures[] = {{"wide", {400, 200}}, {"tall", {60, 180}}, {"small", {40, 40}}};
  auto list = std::make_shared<CategoryListVC>();
  for (const Picture& picture : pictures) {
    // A plain white PNG of the wanted size, so the rows differ only in the shape of their picture.
    const auto png = *kit::Image::filled(picture.size, kit::Color::white())->pngData();
    const std::string path = std::string("/img/") + picture.name + ".png";
    server().reply(
        path, LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
    auto category = sub(picture.name, picture.name);
    category->imageUrl = server().url(path);
    list->subCategoryList.push_back(category);
  }
  push(list);
  // The test waits until the shared cache holds every picture in memory, so the rows have their
  // images before the layout is checked.
  waitFor([&] {
    for (const Picture& picture : pictures)
      if (!kit::ImageCache::shared().memoryImage(
              server().url(std::string("/img/") + picture.name + ".png")))
        return false;
    return true;
  });
  settle();

  // Returns the row's cell in section 0 as a ShopCategoryTableCell; it is null if that row has no
  // cell of that type.
  const auto cellAt = [&](int row) {
    return std::dynamic_pointer_cast<tavlin::ShopCategoryTableCell>(
        list->tableView()->cellForRow({0, row}));
  };
  ASSERT_TRUE(cellAt(0));
  // The first row's image frame is the reference that every row must match.
  const kit::Rect first = cellAt(0)->shopImgV()->frame();
  const double side = tavlin::ShopCategoryTableCell::kImageSide;
  EXPECT_EQ(first.size, (kit::Size{side, side}));
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(pictures[row].name);
    auto cell = cellAt(row);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->shopImgV()->image());
    // The image keeps its source size (400x200 stays 400x200), so only the view's frame is fixed
    // and the picture is not redrawn at another size.
    EXPECT_EQ(cell->shopImgV()->image()->size(), pictures[row].size);
    EXPECT_EQ(cell->shopImgV()->frame(), first);
    EXPECT_EQ(cell->shopTitleLabel()->text(), pictures[row].name);
    // The title's left edge lies past the picture's right edge.
    EXPECT_GT(cell->shopTitleLabel()->frame().minX(), first.maxX())
        << "the name beside the picture";
    EXPECT_TRUE(cell->shopImgV()->clipsToBounds());
    EXPECT_FALSE(cell->disclosureImage()->isHidden());
  }
}

// Both the list and the navigation controller that shows it must report a portrait-only mask.
TEST_F(CategoryListVCTest, TheListIsPortraitOnlyAsIsTheStackThatShowsIt) {
  auto list = std::make_shared<CategoryListVC>();
  list->subCategoryList = {sub("s-1", "Slip dresses")};
  push(list);
  EXPECT_EQ(list->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
  EXPECT_EQ(list->preferredInterfaceOrientationForPresentation(),
            kit::InterfaceOrientation::portrait);
  EXPECT_EQ(driver().visibleNavigationController()->supportedInterfaceOrientations(),
            kit::InterfaceOrientationMask::portrait);
}

}  // namespace
