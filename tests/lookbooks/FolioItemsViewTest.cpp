/*
 * Tests a lookbook preview view built from a nib: which arrangement and how many picture slots an
 * item count gets, what each slot shows, the ordinal badges, hiding the labels, and how the
 * favourite button follows favourite notifications and the favourite service. Each test builds its
 * lookbook with folioItemsLookbook, and every item there carries its own picture. The fixture
 * registers a 1 by 1 placeholder picture under the view's placeholder name, so a slot without a
 * picture can be compared with that exact object.
 */
#include "src/lookbooks/FolioItemsView.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Image.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::ClothItem;
using tavlin::FolioItem;
using tavlin::FolioItemsView;

// Builds lookbook "f-1" titled "Layers" with `count` items i-0, i-1 and so on. Each item gets its
// own 2 by 2 RGBA picture (16 bytes), so a slot can be matched to its item by pointer. A count of
// 0 gives an empty item list.
std::shared_ptr<FolioItem> folioItemsLookbook(int count) {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (int i = 0; i < count; ++i) {
    auto item = ClothItem::parse(json{{"item_id", "i-" + std::to_string(i)}});
    item->image = std::make_shared<kit::Image>(2, 2, std::vector<std::uint8_t>(16, 200));
    items.push_back(item);
  }
  auto look = std::make_shared<FolioItem>("f-1", "Layers", std::move(items));
  look->subtitle = "Ada Lane";
  return look;
}

class FolioItemsViewTest : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    // Registered after the base SetUp, so the named placeholder exists before any view is built
    // from the nib.
    kit::Image::registerNamed(FolioItemsView::kPlaceholderImageName,
                              std::make_shared<kit::Image>(1, 1, std::vector<std::uint8_t>(4, 90)));
  }
};

TEST_F(FolioItemsViewTest, EachCountHasItsArrangementAndTwelveItemsShowTheFirstTen) {
  struct Case {
    int items;
    const char* layout;
    std::size_t pictures;
  };
  // The table pins the boundaries. An empty lookbook still gets one slot, and twelve items are
  // capped at ten slots that show items 0 through 9.
  const Case cases[] = {{0, "Folio1ItemsView", 1}, {1, "Folio1ItemsView", 1},
                        {4, "Folio4ItemsView", 4}, {5, "Folio5ItemsView", 5},
                        {10, "Folio10ItemsView", 10}, {12, "Folio10ItemsView", 10}};
  for (const auto& c : cases) {
    // All cases share one body, so each failure is labelled with its item count.
    SCOPED_TRACE(c.items);
    auto look = folioItemsLookbook(c.items);
    auto view = FolioItemsView::fromNib(look, false, kit::Rect(0, 0, 375, 420));
    // Layout must have run before frames are read; the width check below depends on it.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layout(), c.layout);
    ASSERT_EQ(view->imageViews().size(), c.pictures);
    for (std::size_t i = 0; i < c.pictures; ++i) {
      // In the zero-item case slot 0 has no item (0 is not below a size of 0), so expected is null
      // and the placeholder is checked instead.
      const auto& expected = i < look->clothItems.size() ? look->clothItems[i]->image : nullptr;
      if (expected)
        EXPECT_EQ(view->imageViews()[i]->image(), expected);
      else  // no item: the placeholder, and nothing indexed past the list
        EXPECT_EQ(view->imageViews()[i]->image(),
                  kit::Image::named(FolioItemsView::kPlaceholderImageName));
      EXPECT_GT(view->imageViews()[i]->frame().width(), 0);
    }
    EXPECT_EQ(view->titleLabel()->text(), "Layers");
    // The subtitle label shows the lookbook's subtitle with "@" in front of it.
    EXPECT_EQ(view->subtitle()->text(), "@Ada Lane");
  }
}

TEST_F(FolioItemsViewTest, AnItemWithoutAPictureKeepsThePlaceholderAndBadgesAreAddedOnce) {
  auto look = folioItemsLookbook(3);
  // The middle item loses its picture, so slot 1 must keep the placeholder while slots 0 and 2
  // show real pictures.
  look->clothItems[1]->image = nullptr;
  auto view = FolioItemsView::fromNib(look, true, kit::Rect(0, 0, 375, 420));
  ASSERT_TRUE(kit::Image::named(FolioItemsView::kPlaceholderImageName));
  EXPECT_EQ(view->imageViews()[1]->image(),
            kit::Image::named(FolioItemsView::kPlaceholderImageName));
  // After this call each of the three slots must hold exactly one subview: a button titled with
  // its position counted from 1 ("1", "2", "3").
  view->addOrdinalButtons();
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& badges = view->imageViews()[i]->subviews();
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Button>(badges[0])->title(kit::ControlState::normal).value_or(""),
              std::to_string(i + 1));
  }
  // The flag takes effect through the following call, after which the title label's alpha is
  // expected to be 0.
  view->hideTextLables = true;
  view->updateTextLabelsVisibility();
  EXPECT_EQ(view->titleLabel()->alpha(), 0);
}

TEST_F(FolioItemsViewTest, TheButtonFollowsFavouritesOfTheSameLookbookOnly) {
  auto look = folioItemsLookbook(2);
  auto view = FolioItemsView::fromNib(look, false, kit::Rect(0, 0, 375, 420));
  // The content is the same but the id is "f-2", so this favourite must leave the button
  // unselected.
  auto other = folioItemsLookbook(2);
  other->id = "f-2";
  other->isFavorited = true;
  auto post = [](const std::shared_ptr<FolioItem>& folio) {
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didUpdateFavoriteFolioItem, nullptr,
        {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
  };
  post(other);
  EXPECT_FALSE(view->favoriteButton()->isSelected());
  // This is a different object with the view's id "f-1", so matching is by id and not by pointer.
  auto same = folioItemsLookbook(2);
  same->isFavorited = true;
  post(same);
  EXPECT_TRUE(view->favoriteButton()->isSelected());

  // Signed in, the toggle waits for the service's answer.
  signIn();
  // The service answers that the lookbook was removed. The button stays selected just after the
  // tap and clears only once the reply has been handled, and the view's lookbook is marked not
  // favourited.
  server().reply("/apis/addRemoveFavoriteFolio",
                 json{{"status", "success"}, {"message", "Folio removed"}});
  view->favoriteButtonTapped(*view->favoriteButton());
  EXPECT_TRUE(view->favoriteButton()->isSelected());
  waitFor([&] { return !view->favoriteButton()->isSelected(); });
  EXPECT_FALSE(look->isFavorited);

  // Once the holder lets the lookbook go, the view does nothing.
  std::weak_ptr<FolioItem> weak = look;
  look.reset();
  EXPECT_TRUE(weak.expired());
  post(same);
  EXPECT_FALSE(view->favoriteButton()->isSelected());
}

}  // namespace
