// The home's small section cells: the designer-list teaser card and the featured category tile.

#include "src/discovery/FeedSectionCollectionCell.hpp"

#include <gtest/gtest.h>


#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::HeldReply;
using support::LoopbackServer;
using tavlin::FeaturedCollectionCell;
using tavlin::FeedSectionCollectionCell;

// Records the tag of each cell that reports a tap on its container.
struct FeedSectionTapRecorder : tavlin::FeedSectionCollectionCellDelegate {
  void feedSectionCollectionCellDidTapContainer(FeedSectionCollectionCell& cell) override {
    pages.push_back(cell.tag());
  }
  std::vector<int> pages;
};

class FeedSectionCollectionCellTest : public support::ScreenTestEnvironment<> {
 protected:
  // Makes a cell of the given type at the frame, adds it under the home's view and lays it out.
  // This gives its container and labels their frames before any tap or check.
  template <class Cell>
  std::shared_ptr<Cell> feedSectionAdd(kit::Rect frame) {
    auto cell = std::make_shared<Cell>();
    cell->setFrame(frame);
    home()->view()->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  }

  // Builds a category whose id is "c-" plus the name. Leaving the cover empty gives a category
  // with no picture.
  std::shared_ptr<tavlin::FeaturedCategory> feedSectionCategory(std::string name,
                                                                std::optional<std::string> cover) {
    auto category = std::make_shared<tavlin::FeaturedCategory>("c-" + name);
    category->name = std::move(name);
    category->coverImageURL = std::move(cover);
    return category;
  }

  // An 8 by 8 grey PNG, as bytes for the loopback server to serve.
  std::string feedSectionPng() {
    const auto png = kit::Image::filled({8, 8}, kit::Color::gray())->pngData();
    return std::string(png->begin(), png->end());
  }
};

TEST_F(FeedSectionCollectionCellTest, TheTeaserAnswersAFinishedTapAndItsFlatStyleDropsTheCard) {
  auto recorder = std::make_shared<FeedSectionTapRecorder>();
  auto cell = feedSectionAdd<FeedSectionCollectionCell>({0, 120, 375, 100});
  cell->setTag(1);
  // No delegate is set yet, so this tap reaches no one. The empty record after the drag covers it
  // too.
  screen().tap(*cell->container());
  settle();
  cell->delegate = recorder;
  // A finger that moves away is no tap.
  screen().drag(*cell->container(), {0, 80});
  settle();
  EXPECT_TRUE(recorder->pages.empty());
  screen().tap(*cell->container());
  settle();
  EXPECT_EQ(recorder->pages, std::vector<int>{1});

  // In card style the container sits kCardMargin down from the cell's top. In flat style it fills
  // the whole 375 by 100 cell and the disclosure button is hidden.
  EXPECT_DOUBLE_EQ(cell->container()->frame().origin.y, FeedSectionCollectionCell::kCardMargin);
  EXPECT_FALSE(cell->disclosureButton()->isHidden());
  cell->setCardStyle(false);
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->disclosureButton()->isHidden());
  EXPECT_EQ(cell->container()->frame(), (kit::Rect{0, 0, 375, 100}));
}

TEST_F(FeedSectionCollectionCellTest, ATileShowsItsOwnCategorysPictureOrNoneAndAlwaysItsName) {
  server().reply("/coats.png", LoopbackServer::Reply::raw(feedSectionPng(), 200, "image/png"));
  // Held until released, so the late picture arrives only after the tile has moved on.
  HeldReply late(LoopbackServer::Reply::raw(feedSectionPng(), 200, "image/png"));
  server().reply("/late.png", late.handler());
  auto tile = feedSectionAdd<FeaturedCollectionCell>({0, 120, 180, 180});
  tile->configure(feedSectionCategory("Coats", server().url("/coats.png")));
  waitFor([&] {
    settle();
    return tile->imageView()->image() != nullptr;
  });

  struct Case {
    const char* name;
    std::optional<std::string> cover;
  };
  for (const auto& c : {Case{"Hats", std::nullopt}, Case{"Bags", "not a picture address"}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from Coats with its picture. An empty image view after the next configure
    // then shows that the new category cleared it.
    tile->configure(feedSectionCategory("Coats", server().url("/coats.png")));
    settle();
    tile->configure(feedSectionCategory(c.name, c.cover));
    settle();
    EXPECT_EQ(tile->imageView()->image(), nullptr);
    EXPECT_EQ(tile->titleLabel()->text(), c.name);
  }

  // A picture that arrives after the tile moved on to a category without one stays away.
  tile->configure(feedSectionCategory("Scarves", server().url("/late.png")));
  settle();
  tile->configure(feedSectionCategory("Gloves", std::nullopt));
  late.release();
  // Waiting on the image cache proves the late picture did arrive, so the empty image view below
  // is the tile declining it.
  waitFor([&] {
    settle();
    return kit::ImageCache::shared().memoryImage(server().url("/late.png")) != nullptr;
  });
  settle();
  EXPECT_EQ(tile->imageView()->image(), nullptr);
  EXPECT_EQ(tile->titleLabel()->text(), "Gloves");
}

}  // namespace
