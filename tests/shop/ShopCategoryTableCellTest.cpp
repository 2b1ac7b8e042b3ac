/*
 * Checks the shop's category cell, which shows a category's name, its picture or the named
 * no_image picture, and a disclosure mark, for both child categories and subcategories. Each test
 * builds a 375 by 95 cell in the home screen's view and configures it. Where the picture is served
 * by the loopback server, the test waits for the shared image cache to finish with it before
 * reading the cell's views. The cases cover a served picture, missing, empty and non-web
 * addresses, a failed download, a cell reconfigured before its picture arrives, and the round
 * picture after a selection change.
 */
#include "src/shop/ShopCategoryTableCell.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/ShopChildCategory.hpp"
#include "src/model/ShopSubCategory.hpp"
#include "src/shop/ShopAssets.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::LoopbackServer;
using tavlin::ShopCategoryTableCell;

// Encodes a black image of the given size as PNG, so the test can recognise the downloaded picture
// on the cell by its size.
std::string categoryCellPNG(kit::Size size) {
  const auto bytes = *kit::Image::filled(size, kit::Color::black())->pngData();
  return {bytes.begin(), bytes.end()};
}

class ShopCategoryTableCellTest
    : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerShopAssets();
  }
  // Puts a fresh cell at y 200 in the home screen's view and lays it out, so its frames can be
  // compared.
  std::shared_ptr<ShopCategoryTableCell> shownCell() {
    auto cell = std::make_shared<ShopCategoryTableCell>();
    cell->setFrame({0, 200, 375, 95});
    home()->view()->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  }
  // Waits until the cache holds the picture at `path` (or gave up on it) and the cell's own load,
  // decoded for the cell's size on the cache's worker, has been told too; then settles.
  void waitForPicture(const std::string& path) {
    bool done = false;
    auto& cache = kit::ImageCache::shared();
    // The test's own request for the same address through the shared cache sets done when the
    // cache has finished with it, whether it succeeded or failed.
    cache.loadImage(server().url(path), [&](auto, auto, const std::string&) { done = true; });
    waitFor([&] { return done && cache.waitingViewCount() == 0; });
    settle();
  }
};

// Either kind of category shows its name, its picture (or "no_image" when it has none, its address
// is no web address or the download fails) and the disclosure mark.
TEST_F(ShopCategoryTableCellTest, EitherKindOfCategoryShowsItsNamePictureAndDisclosure) {
  server().reply("/img/dress.png",
                 LoopbackServer::Reply::raw(categoryCellPNG({30, 60}), 200, "image/png"));
  server().reply("/img/gone.png", LoopbackServer::Reply::raw("", 404, "text/plain"));
  // Every case without a picture must show exactly this named image.
  const auto noImage = kit::Image::named(ShopCategoryTableCell::kNoImageName);
  ASSERT_TRUE(noImage);
  struct Case {
    bool child;
    std::string name;
    std::optional<std::string> address;
    std::string servedPath;  // the picture's path on the test server, when it is one
    bool pictureArrives;
  };
  // A served picture, a missing address, an empty one, a script scheme and a 404 download, with
  // the two category kinds spread across the cases.
  const Case cases[] = {
      {true, "Dresses", server().url("/img/dress.png"), "/img/dress.png", true},
      {false, "Slip dresses", server().url("/img/dress.png"), "/img/dress.png", true},
      {true, "Coats", std::nullopt, "", false},
      {false, "Trench coats", "", "", false},
      {false, "Capes", "javascript:alert(1)", "", false},
      {true, "Knits", server().url("/img/gone.png"), "/img/gone.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = shownCell();
    if (c.child) {
      tavlin::ShopChildCategory category("c-" + c.name);
      category.name = c.name;
      category.imageUrl = c.address;
      cell->configure(category);
    } else {
      tavlin::ShopSubCategory category("s-" + c.name);
      category.name = c.name;
      category.imageUrl = c.address;
      cell->configure(category);
    }
    // Only cases whose address points at the test server have a load to wait for.
    if (!c.servedPath.empty())
      waitForPicture(c.servedPath);
    settle();
    EXPECT_EQ(cell->shopTitleLabel()->text(), c.name);
    ASSERT_TRUE(cell->shopImgV()->image());
    EXPECT_FALSE(cell->shopImgV()->isHidden());
    if (c.pictureArrives)
      EXPECT_EQ(cell->shopImgV()->image()->size(), (kit::Size{30, 60}));
    else
      EXPECT_EQ(cell->shopImgV()->image(), noImage);
    EXPECT_FALSE(cell->disclosureImage()->isHidden());
    EXPECT_EQ(cell->disclosureImage()->image(), kit::TableViewCell::disclosureChevron());
    // The disclosure mark must lie wholly to the right of the title's frame.
    EXPECT_GT(cell->disclosureImage()->frame().minX(), cell->shopTitleLabel()->frame().maxX());
    cell->removeFromSuperview();
  }
}

TEST_F(ShopCategoryTableCellTest, ALatePictureNeverShowsAfterTheCellIsReused) {
  // The picture is answered after a 0.2 second delay, so the second configure comes first.
  server().reply("/img/late.png",
                 LoopbackServer::Reply::raw(categoryCellPNG({8, 8}), 200, "image/png").after(0.2));
  auto cell = shownCell();
  tavlin::ShopChildCategory first("c-1");
  first.name = "Dresses";
  first.imageUrl = server().url("/img/late.png");
  cell->configure(first);
  tavlin::ShopSubCategory second("s-1");
  second.name = "Capes";
  // The second category has no picture address, so the late reply for the first must not replace
  // its no_image picture.
  cell->configure(second);
  waitForPicture("/img/late.png");
  EXPECT_EQ(cell->shopTitleLabel()->text(), "Capes");
  EXPECT_EQ(cell->shopImgV()->image(), kit::Image::named(ShopCategoryTableCell::kNoImageName));
}

TEST_F(ShopCategoryTableCellTest, ThePictureStaysRoundAfterASelectionChange) {
  auto cell = shownCell();
  cell->setSelected(true, false);
  // After a selection change, the picture must keep its square frame, a corner radius of half its
  // side, and clipping.
  const double side = ShopCategoryTableCell::kImageSide;
  EXPECT_EQ(cell->shopImgV()->frame().size, (kit::Size{side, side}));
  EXPECT_DOUBLE_EQ(cell->shopImgV()->layer().cornerRadius, side / 2);
  EXPECT_TRUE(cell->shopImgV()->clipsToBounds());
}

}  // namespace
