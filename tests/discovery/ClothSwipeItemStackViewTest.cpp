/*
 * Tests a swipe card stack that ClothSwipeItemStackView::make builds from a list of items, a
 * delegate and card options. Each test goes through addStack, which puts the stack on the home
 * screen and lays out the window so that frames can be compared at once. The shared Recorder
 * stands in for the delegate and counts what the stack reports: taps on the top card, pans, and
 * the tag of each card moved. The checks cover the three slot frames, cards following a pan ratio,
 * recycling the top card to the back, taps on back cards, cards that fail to be made, a card's
 * faces, and the swipe hint overlay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/discovery/ClothItemSwipeView.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/ClothSwipeItemStackView.hpp"
#include "src/discovery/NoMoreItemView.hpp"
#include "src/discovery/SwipeHintOverlayView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/EmptyClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NullClothItem.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::ClothItem;
using tavlin::ClothSwipeItemStackView;
using Items = std::vector<std::shared_ptr<ClothItem>>;

// Every stack item has the same title, price and currency, so only the id tells the cards apart.
std::shared_ptr<ClothItem> makeStackItem(const std::string& id) {
  return std::make_shared<ClothItem>(id, "Maison Orre", 148, "$");
}

// The moved list keeps the tag of each card reported, in order; the stack gives each card its slot
// index as tag, so 1 and 2 mean the middle and back cards.
class Recorder : public tavlin::SwipeItemStackViewDelegate {
 public:
  void swipeItemStackViewDidTapTopCard(kit::View&, kit::TapGestureRecognizer&) override { ++taps; }
  void swipeItemStackViewDidPan(kit::View&, const kit::SwipeCardPanState&) override { ++pans; }
  void swipeItemStackViewDidMove(kit::View&, kit::SwipeCardView& card) override {
    moved.push_back(card.tag());
  }
  int taps = 0;
  int pans = 0;
  std::vector<int> moved;
};

class ClothSwipeItemStackViewTest : public support::ScreenTestEnvironment<> {
 protected:
  // Each call replaces the fixture's stack, so a test holds one stack at a time, and the recorder
  // stays the same across calls.
  std::shared_ptr<ClothSwipeItemStackView> addStack(const Items& items,
                                                    kit::SwipeCardOptions options = {}) {
    stack = ClothSwipeItemStackView::make(kit::Rect(16, 120, 343, 480), items, recorder, options);
    home()->view()->addSubview(stack);
    window().layoutIfNeeded();
    return stack;
  }
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<ClothSwipeItemStackView> stack;
};

// Worked numbers for the slots: the front slot is the stack's full width 343 and 480 - 20 = 460
// high. Each slot behind it is 8 narrower on each side, 10 higher and 10 shorter: 343, 327, 311
// wide, at y 20, 10, 0.
TEST_F(ClothSwipeItemStackViewTest, ThreeCardsFanOutAndTheBackTwoFollowTheDrag) {
  addStack({makeStackItem("a"), makeStackItem("b")});
  const auto& slots = stack->placeholderFrames();
  EXPECT_EQ(slots[0], kit::Rect(0, 20, 343, 460));
  EXPECT_EQ(slots[1], kit::Rect(8, 10, 327, 450));
  EXPECT_EQ(slots[2], kit::Rect(16, 0, 311, 440));
  EXPECT_DOUBLE_EQ(stack->heightWidthRatio(), 460.0 / 343);
  ASSERT_EQ(stack->swipeViewStacks().size(), 3u);
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(stack->swipeViewStacks()[e]->frame(), slots[e]);
    EXPECT_EQ(stack->swipeViewStacks()[e]->tag(), e);
  }
  // Front on top; a third card without an item stays empty.
  EXPECT_EQ(stack->subviews().back(), stack->swipeViewStacks()[0]);
  EXPECT_EQ(stack->swipeViewStacks()[1]->clothItem()->id, "b");
  EXPECT_EQ(stack->swipeViewStacks()[2]->clothItem(), nullptr);

  const double ratio = stack->heightWidthRatio();
  struct Case {
    double r;
    kit::Rect middle, back;
  };
  // A card at ratio r moves toward the slot in front of it: the middle card's x is 8 - 8r, its y
  // is 10 + 10r and its width is 327 + 16r. With r = 1.5 that gives -4, 25 and 351, so ratios
  // above one carry on past the front slot. Height is always width times the stack's ratio.
  const Case cases[] = {
      {1, kit::Rect(0, 20, 343, 343 * ratio), kit::Rect(8, 10, 327, 327 * ratio)},
      {0, kit::Rect(8, 10, 327, 327 * ratio), kit::Rect(16, 0, 311, 311 * ratio)},
      {1.5, kit::Rect(-4, 25, 351, 351 * ratio), kit::Rect(4, 15, 335, 335 * ratio)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    recorder->moved.clear();
    stack->followPan(c.r);
    EXPECT_EQ(stack->cardAt(1)->frame(), c.middle);
    EXPECT_EQ(stack->cardAt(2)->frame(), c.back);
    // Each followPan reports the middle card and then the back card, and nothing for the front
    // card.
    EXPECT_EQ(recorder->moved, (std::vector<int>{1, 2}));
  }

  // A finger on the front card moves the two behind it through the pan callback.
  auto finger = screen().press(*stack->topSwipeView());
  finger.moveTo({60, 0});
  EXPECT_GT(recorder->pans, 0);
  EXPECT_LT(stack->cardAt(1)->frame().origin.x, 8);
  finger.lift();
  // Once the finger lifts, a wait of one second lets the middle card settle back to its own slot.
  screen().wait(1);
  EXPECT_EQ(stack->cardAt(1)->frame().origin, slots[1].origin);
}

TEST_F(ClothSwipeItemStackViewTest, RecyclingPutsTheCardThatLeftAtTheBackWithTheNextItem) {
  addStack({makeStackItem("a"), makeStackItem("b"), makeStackItem("c")});
  auto first = stack->topSwipeView();
  // Taking the top card off the stack stands for a card that flew away before it is recycled.
  first->removeFromSuperview();  // as a card that flew off
  stack->recycleTopCard(makeStackItem("d"));
  // The top index moves on by one. The card that left goes to the back slot with the new item,
  // sits first among the subviews so that the others are drawn over it, and fades up to full alpha
  // within half a second.
  EXPECT_EQ(stack->topSwipeIndex(), 1);
  EXPECT_EQ(stack->cardAt(2), first);
  EXPECT_EQ(first->frame(), stack->placeholderFrames()[2]);
  EXPECT_EQ(first->clothItem()->id, "d");
  EXPECT_EQ(stack->subviews().front(), first);
  screen().wait(0.5);
  EXPECT_DOUBLE_EQ(first->alpha(), 1);
  // Without an item the card is not put back, and the next comes to the front all the same.
  stack->recycleTopCard(nullptr);
  stack->recycleTopCard(nullptr);
  EXPECT_EQ(stack->topSwipeIndex(), 0);
}

TEST_F(ClothSwipeItemStackViewTest, OnlyTheFrontCardTakesTaps) {
  addStack({makeStackItem("a"), makeStackItem("b"), makeStackItem("c")});
  // The back cards show as strips above the front card.
  screen().tapAt(support::ScreenDriver::frameInWindow(*stack).origin + kit::Point(170, 4));
  EXPECT_EQ(recorder->taps, 0);
  EXPECT_EQ(logged("not top view, skip...", "topPlaceHolderTapped(_:)"), 1);
  screen().tap(*stack->topSwipeView());
  EXPECT_EQ(recorder->taps, 1);
}

TEST_F(ClothSwipeItemStackViewTest, CardsThatCannotBeMadeLeaveTheirSlotsEmpty) {
  kit::SwipeCardOptions options;
  // With a threshold of 0 the card view is never made: no cards, one log per attempt, and no top
  // card. Pans and recycles must still work, and the top index still moves on.
  options.threshold = 0;  // refused by the card view
  addStack({makeStackItem("a"), makeStackItem("b"), makeStackItem("c")}, options);
  EXPECT_TRUE(stack->swipeViewStacks().empty());
  EXPECT_EQ(logged("unable to create swipe to choose view...", "initializeSwipeViews(_:options:)"),
            3);
  EXPECT_EQ(stack->topSwipeView(), nullptr);
  stack->followPan(1);
  stack->recycleTopCard(makeStackItem("d"));
  EXPECT_EQ(stack->topSwipeIndex(), 1);
}

TEST_F(ClothSwipeItemStackViewTest, ACardKeepsEachFaceItMadeAndShowsOnlyTheLast) {
  addStack({makeStackItem("a")});
  auto card = stack->topSwipeView();
  auto folio = std::make_shared<tavlin::FolioItem>(
      "f-1", "Weekend", Items{makeStackItem("x"), makeStackItem("y")});
  card->configure(folio);
  // A recycled card starts another lookbook at its first picture, and keeps its place in the same.
  const auto pages = card->folioItemsView()->collectionView();
  window().layoutIfNeeded();
  ASSERT_GT(pages->frame().width(), 0);
  // Paging one width into a lookbook and configuring the same lookbook again keeps that page; a
  // different lookbook starts again at offset 0.
  pages->setContentOffset({pages->frame().width(), 0});
  card->configure(folio);
  EXPECT_EQ(pages->contentOffset().x, pages->frame().width());
  card->configure(std::make_shared<tavlin::FolioItem>(
      "f-2", "Evening", Items{makeStackItem("z"), makeStackItem("w")}));
  EXPECT_EQ(pages->contentOffset().x, 0);
  // An empty item hides the item and lookbook faces and shows the end view, while the like overlay
  // stays the topmost subview.
  card->configure(std::make_shared<tavlin::EmptyClothItem>());
  ASSERT_TRUE(card->clothItemView() && card->folioItemsView() && card->noMoreItemView());
  EXPECT_TRUE(card->clothItemView()->isHidden());
  EXPECT_TRUE(card->folioItemsView()->isHidden());
  EXPECT_FALSE(card->noMoreItemView()->isHidden());
  EXPECT_EQ(card->subviews().back(), card->likeOverlay());
  EXPECT_TRUE(screen().exists(By::text(tavlin::NoMoreItemView::kExploreNowTitle)));
  // A blank card shows neither picture nor text.
  card->configure(std::make_shared<tavlin::NullClothItem>());
  EXPECT_TRUE(card->noMoreItemView()->shouldHideAllContent);
  EXPECT_FALSE(screen().exists(By::text(tavlin::NoMoreItemView::kExploreNowTitle)));
  EXPECT_FALSE(screen().exists(By::text(tavlin::NoMoreItemView::kMessage)));

  // The content follows the card's size once per change.
  card->setFrame(kit::Rect(0, 20, 300, 400));
  // layoutContent sizes each face to the card's bounds at origin zero, so the card's own offset of
  // 20 does not reach the faces.
  card->layoutContent();
  EXPECT_EQ(card->clothItemView()->frame(), kit::Rect(0, 0, 300, 400));
  EXPECT_EQ(card->noMoreItemView()->frame(), kit::Rect(0, 0, 300, 400));
}

class HintHost : public tavlin::SwipeHintOverlayViewDelegate {
 public:
  void swipeHintOverlayViewDidTap(tavlin::SwipeHintOverlayView&) override { ++taps; }
  int taps = 0;
};

TEST_F(ClothSwipeItemStackViewTest, ATapHidesTheHintAndTellsItsDelegateWhenThereIsOne) {
  auto host = std::make_shared<HintHost>();
  // The overlay has to hide after a tap both without a delegate and with one; only the run with
  // the delegate adds to the count, so it ends at 1.
  for (bool withDelegate : {false, true}) {
    auto overlay = tavlin::SwipeHintOverlayView::fromNib(window().bounds());
    if (withDelegate)
      overlay->setDelegate(host);
    window().addSubview(overlay);
    screen().tap(*overlay);
    screen().wait(0.5);
    EXPECT_FALSE(screen().exists(By::identifier(tavlin::SwipeHintOverlayView::kIdentifier)));
    overlay->removeFromSuperview();
  }
  EXPECT_EQ(host->taps, 1);
}

}  // namespace
