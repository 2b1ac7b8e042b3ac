/*
 * Tests the vote carousel and its cards. They cover which half of a card a tap votes for, when
 * configure replaces the carousel's cards, and that a card redraws only for a review-status
 * notification naming its own vote id. They also check how the chosen side's disc and sign are
 * layered and coloured. A card takes its item from configure and afterwards changes only when a
 * notification arrives. The carousel compares a new list with the shown one by its votes, not by
 * object identity.
 */
#include "src/discovery/VoteItemSlideCollectionCell.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/Renderer.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::ReviewStatus;
using tavlin::VoteItem;
using tavlin::VoteItemCollectionCell;
using tavlin::VoteItemSlideCollectionCell;

class VoteItemSlideCollectionCellTest : public support::TestEnvironment {
 protected:
  static std::shared_ptr<VoteItem> voteCarouselItem(const std::string& id) {
    auto item = std::make_shared<VoteItem>(id, "Coat", 120, "$");
    // The vote id is "v-" plus the item id; the notification test matches cards against it.
    item->voteID = "v-" + id;
    return item;
  }

  static std::shared_ptr<VoteItemSlideCollectionCell> voteCarouselMake() {
    auto carousel = std::make_shared<VoteItemSlideCollectionCell>();
    // The carousel is laid out at its fixed height with no host view.
    carousel->setFrame({0, 0, 375, VoteItemSlideCollectionCell::kCellHeight});
    carousel->layoutIfNeeded();
    return carousel;
  }
};

TEST_F(VoteItemSlideCollectionCellTest, TheLeftHalfVotesDazzoAndTheMiddleAndRightPass) {
  const struct {
    double x;
    ReviewStatus status;
  } cases[] = {{0, ReviewStatus::dazzo},
               {99.9, ReviewStatus::dazzo},
               {100, ReviewStatus::pass},
               {200, ReviewStatus::pass}};
  for (const auto& c : cases)
    EXPECT_EQ(VoteItemCollectionCell::statusForTap(c.x, 200), c.status) << c.x;
}

TEST_F(VoteItemSlideCollectionCellTest,
       AListOfTheSameLengthReplacesTheCardsOnlyWhenItsVotesDiffer) {
  auto carousel = voteCarouselMake();
  carousel->collectionViewBottomPadding = 10;
  // With a bottom padding of 10, a card is 325 points tall.
  EXPECT_DOUBLE_EQ(carousel->cardHeight(), 325);

  carousel->configure({}, "Women", 0);
  // An empty list still shows one item, the see-more cell.
  EXPECT_EQ(carousel->itemCollectionView()->numberOfItemsInSection(0), 1) << "see more alone";

  auto first = std::vector{voteCarouselItem("1"), voteCarouselItem("2")};
  carousel->configure(first, "Women", 0);
  const auto shown = carousel->voteItemList();
  // The same votes again, as other objects: the cards stay.
  carousel->configure({voteCarouselItem("1"), voteCarouselItem("2")}, "Women", 0);
  // The same shared pointer as before proves the earlier list was kept.
  EXPECT_EQ(carousel->voteItemList()[0], shown[0]);
  // Other votes, as many: they replace the cards.
  carousel->configure({voteCarouselItem("3"), voteCarouselItem("4")}, "Women", 0);
  EXPECT_EQ(carousel->voteItemList()[0]->id, "3");
  // Two cards plus the see-more cell make three items.
  EXPECT_EQ(carousel->itemCollectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(VoteItemSlideCollectionCellTest, ACardRedrawsOnlyForItsOwnVote) {
  auto card = std::make_shared<VoteItemCollectionCell>();
  auto item = voteCarouselItem("1");
  card->configure(item);
  // An item with no review status shows neither disc.
  EXPECT_EQ(card->yesIndicatorButton()->alpha(), 0);
  // Changing the status alone does not redraw the card; only a matching notification does.
  item->reviewStatus = ReviewStatus::pass;
  auto& center = kit::NotificationCenter::defaultCenter();
  const auto name = tavlin::NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus;
  // A notification for another vote id leaves the card unchanged.
  center.post(name, nullptr, {{tavlin::UserInfoKey::kVoteID, std::string("v-other")}});
  EXPECT_EQ(card->noIndicatorButton()->alpha(), 0);
  center.post(name, nullptr, {});
  // A notification with no vote id is logged once and changes nothing.
  EXPECT_EQ(logged("missing vote id", "didUpdateVoteItemReviewStatus(_:)"), 1);
  center.post(name, nullptr, {{tavlin::UserInfoKey::kVoteID, std::string("v-1")}});
  // Its own vote id brings up the pass disc and hides the pass count.
  EXPECT_EQ(card->noIndicatorButton()->alpha(), 1);
  EXPECT_TRUE(card->noStatsLabel()->isHidden());
}

TEST_F(VoteItemSlideCollectionCellTest, TheChosenSidesDiscSitsBehindItsSignAndTheSignShowsOnIt) {
  struct Case {
    ReviewStatus status;
    bool yes;
  };
  for (const Case& c : {Case{ReviewStatus::dazzo, true}, Case{ReviewStatus::pass, false}}) {
    SCOPED_TRACE(c.yes ? "dazzo" : "pass");
    auto card = std::make_shared<VoteItemCollectionCell>();
    card->setFrame({0, 0, 200, 325});
    auto item = voteCarouselItem("1");
    item->reviewStatus = c.status;
    card->configure(item);
    card->layoutIfNeeded();
    // The disc is the indicator button and the sign is the mark button on the same side.
    const auto& disc = c.yes ? card->yesIndicatorButton() : card->noIndicatorButton();
    const auto& sign = c.yes ? card->yesMarkButton() : card->noMarkButton();
    const auto& other = c.yes ? card->noMarkButton() : card->yesMarkButton();
    EXPECT_EQ(disc->alpha(), 1);
    EXPECT_EQ(disc->center(), sign->center());
    const auto& parts = card->voteContainer()->subviews();
    const auto at = [&](const auto& view) { return std::find(parts.begin(), parts.end(), view); };
    // The disc comes earlier in the container's subviews, so it is drawn under the sign.
    EXPECT_LT(at(disc), at(sign)) << "the disc is drawn first, under the sign";
    EXPECT_FALSE(other->isSelected());
    // Both signs are pictures, not letters: the chosen one white on its disc, the other in its
    // half's colour (the heart in the accent colour, the cross in grey).
    for (const auto& mark : {sign, other}) {
      EXPECT_FALSE(mark->currentTitle()) << mark->accessibilityIdentifier;
      EXPECT_TRUE(mark->currentImage()) << mark->accessibilityIdentifier;
    }
    kit::Renderer renderer(2);
    const auto surface = renderer.render(*card);
    const auto colourOf = [&](const kit::Button& mark) {
      // Converts a mark's centre to card coordinates by adding the container's origin, then
      // doubles it to match the renderer's scale of 2.
      const kit::Point centre = card->voteContainer()->frame().origin + mark.center();
      return surface.pixel(static_cast<int>(centre.x * 2), static_cast<int>(centre.y * 2));
    };
    EXPECT_EQ(colourOf(*sign), kit::Color::white());
    const kit::Color otherColour = colourOf(*other);
    const kit::Color expected = c.yes ? kit::Color::darkGray() : tavlin::accentColor;
    // A tolerance of 0.02 per channel allows for antialiasing at the sampled pixel.
    EXPECT_NEAR(otherColour.red, expected.red, 0.02);
    EXPECT_NEAR(otherColour.green, expected.green, 0.02);
    EXPECT_NEAR(otherColour.blue, expected.blue, 0.02);
  }
}

}  // namespace
