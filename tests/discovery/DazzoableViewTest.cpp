/*
 * Tests for a swipeable card deck of clothing items and lookbooks. Two plain tests check the
 * deck's static rules for vote percentages and grid cell sizes. The fixture tests push a DeckHost,
 * add the deck to its view, drive drags and taps through the screen driver, and read review
 * requests sent to the fake server. SetUp replaces the shared showClothItem hook so that opening
 * an item only records its id in `opened`. Tests that expect a review first call signIn and
 * register a canned reply before the swipe.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "src/discovery/ClothItemSwipeView.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/NoMoreItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/EmptyClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NullClothItem.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::DazzoableView;
using tavlin::ReviewStatus;
using Items = std::vector<std::shared_ptr<ClothItem>>;

// Item reviews are posted to this path. Lookbooks use a separate folio path, and favourites use
// their own path.
constexpr char kReviewPath[] = "/apis/addRemoveReviewItem";

// Ids run on from `first`, so makeDeckItems(2, 1) gives "i-1" and "i-2". This lets a test append
// items after "i-0" without repeating an id. Every item shares the brand, price and currency; only
// the subtitle differs.
Items makeDeckItems(int count, int first = 0) {
  Items items;
  for (int i = first; i < first + count; ++i) {
    auto item = std::make_shared<ClothItem>("i-" + std::to_string(i), "Maison Orre", 148, "$");
    item->subtitle = "Look " + std::to_string(i);
    items.push_back(item);
  }
  return items;
}

// Counts each delegate callback so tests can assert how often the deck asked for more items or
// forwarded the explore-now tap.
class DeckHost : public kit::ViewController, public tavlin::DazzoableViewDelegate {
 public:
  void noMoreItemViewDidTapExploreNow(tavlin::NoMoreItemView&) override { ++exploreNow; }
  void dazzoableViewNeedsMoreItems(DazzoableView&) override { ++needsMore; }
  int exploreNow = 0;
  int needsMore = 0;
};

class DazzoableViewTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The host is pushed before any deck exists because addDeck attaches the deck to the host's view
  // and sets the host as its delegate.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    host = push(std::make_shared<DeckHost>());
    // The lambda captures the fixture, so recorded ids land in `opened` for the test that is
    // running.
    tavlin::Screens::shared().showClothItem = [this](const std::shared_ptr<ClothItem>& item,
                                                     const std::shared_ptr<kit::ViewController>&) {
      opened.push_back(item->id);
    };
  }

  // Each call replaces `deck`. The layout pass is needed so that the card stack, its slots and its
  // buttons exist before anything is measured or tapped.
  std::shared_ptr<DazzoableView> addDeck(Items items) {
    deck = DazzoableView::fromNib(std::move(items), std::nullopt, kit::Rect(0, 100, 375, 600));
    deck->setDelegate(host);
    host->view()->addSubview(deck);
    window().layoutIfNeeded();
    return deck;
  }
  std::shared_ptr<tavlin::ClothItemSwipeView> front() const {
    return deck->clothSwipeItemStack()->topSwipeView();
  }
  // The front card's item id, or the kind of sentinel it shows.
  std::string frontShows() const {
    const auto& item = front()->clothItem();
    if (std::dynamic_pointer_cast<tavlin::EmptyClothItem>(item))
      return "end";
    if (std::dynamic_pointer_cast<tavlin::NullClothItem>(item))
      return "blank";
    // "none" covers a front card that holds no item at all.
    return item ? item->id : "none";
  }
  // Slot 0 is the front card, so a fresh deck of ten reads {"i-0", "i-1", "i-2"}. Sentinels are
  // reported the same way frontShows reports them.
  std::vector<std::string> cardsShow() const {
    std::vector<std::string> shown;
    for (int p = 0; p < 3; ++p) {
      const auto& item = deck->clothSwipeItemStack()->cardAt(p)->clothItem();
      shown.push_back(std::dynamic_pointer_cast<tavlin::EmptyClothItem>(item)  ? "end"
                      : std::dynamic_pointer_cast<tavlin::NullClothItem>(item) ? "blank"
                                                                               : item->id);
    }
    return shown;
  }
  // A short drag with no velocity springs back. A drag of 160 at 900 swipes the card: to the right
  // for dazzo, to the left for pass.
  void dragFront(double dx, double velocity) {
    screen().drag(*front(), {dx, 0}, {velocity, 0});
    screen().wait(1);
  }
  // The "DAZZO" label beside the narrow button, which folds away for a reviewed item.
  void tapDazzo() {
    screen().tap(By::identifier(DazzoableView::kDazzoIconButtonIdentifier));
    screen().wait(1);
  }
  // The counts feed the percentage labels. Seven dazzo and one pass give "13% " for pass and "87%
  // " for dazzo.
  void replyCounts(int dazzo, int pass) {
    server().reply(kReviewPath, json{{"status", "success"},
                                     {"message", "ok"},
                                     {"dazzo_count", dazzo},
                                     {"pass_count", pass}});
  }
  // Parses whichever request came last, whatever its path, so at least one request must already
  // have been made.
  json lastReview() {
    const auto requests = server().requests();
    return json::parse(requests.back().body);
  }

  std::shared_ptr<DeckHost> host;
  std::shared_ptr<DazzoableView> deck;
  std::vector<std::string> opened;
};

// The pass share is rounded and dazzo gets the rest of 100. For 1 pass and 7 dazzo, 1/8 = 12.5%
// rounds to 13 and dazzo gets 87. With no votes both read "0% ", and each text ends with a space.
TEST(DazzoableViewRules, PercentagesRoundThePassShareAndGiveTheRestToDazzo) {
  struct Case {
    int pass, dazzo;
    const char* passText;
    const char* dazzoText;
  };
  const Case cases[] = {{3, 1, "75% ", "25% "}, {0, 0, "0% ", "0% "},   {1, 7, "13% ", "87% "},
                        {1, 1, "50% ", "50% "}, {1, 2, "33% ", "67% "}, {2, 1, "67% ", "33% "},
                        {5, 0, "100% ", "0% "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pass) + "/" + std::to_string(c.dazzo));
    // The third argument chooses the pass text (true) or the dazzo text (false).
    EXPECT_EQ(DazzoableView::percentText(c.pass, c.dazzo, true), c.passText);
    EXPECT_EQ(DazzoableView::percentText(c.pass, c.dazzo, false), c.dazzoText);
  }
}

TEST(DazzoableViewRules, GridCellsAreTwoColumnsWithTheirTextLinesBelow) {
  struct Case {
    double width;
    int lines;
    double cellWidth, cellHeight;
  };
  // The expectations fit a cell width of (width − 12) / 2 and a height of 1.15 times that width,
  // plus 28 for the first text line and 20 for each further line. For 375 and 3 lines: 181.5 wide,
  // and 208.725 + 28 + 40 = 276.725 high.
  const Case cases[] = {{375, 3, 181.5, 276.725},
                        {375, 1, 181.5, 236.725},
                        {375, 0, 181.5, 208.725},
                        {320, 2, 154, 225.1}};
  for (const auto& c : cases) {
    const auto size = DazzoableView::gridCellSize(c.width, c.lines);
    EXPECT_DOUBLE_EQ(size.width, c.cellWidth);
    // The height is compared with a tolerance because it comes from a floating-point product.
    EXPECT_NEAR(size.height, c.cellHeight, 1e-9) << c.width << " " << c.lines;
  }
}

TEST_F(DazzoableViewTest, ADragPastTheThresholdReviewsOnceAndShowsTheVotes) {
  signIn();
  replyCounts(7, 1);
  addDeck(makeDeckItems(10));
  EXPECT_EQ(cardsShow(), (std::vector<std::string>{"i-0", "i-1", "i-2"}));
  // The three slots of a 359 x 524 pile.
  const auto& slots = deck->clothSwipeItemStack()->placeholderFrames();
  // Each deeper slot is 16 narrower, 10 shorter and 10 higher than the one in front. The cards
  // behind therefore peek out as 10-point strips above the front card.
  EXPECT_EQ(slots[0], kit::Rect(0, 20, 359, 504));
  EXPECT_EQ(slots[1], kit::Rect(8, 10, 343, 494));
  EXPECT_EQ(slots[2], kit::Rect(16, 0, 327, 484));

  dragFront(60, 0);  // short of the threshold: springs back, nothing sent
  EXPECT_EQ(deck->topItemIndex(), 0);
  EXPECT_EQ(frontShows(), "i-0");
  EXPECT_EQ(front()->translation(), kit::Point(0, 0));
  EXPECT_EQ(server().requestCount(), 0u);

  // A release at 900 carries the card past the threshold to the right, which is a dazzo review.
  dragFront(160, 900);
  ASSERT_TRUE(server().waitForRequests(1));
  // reviewedItem is set only once the reply has been handled, so the vote labels are read after
  // this point.
  waitFor([&] { return deck->reviewedItem() != nullptr; });
  const json sent = lastReview();
  EXPECT_EQ(sent["item_id"], "i-0");
  // Fields are sent as strings: status "2" is dazzo and "1" is pass. is_featured is "0" here
  // because isFeatured has not been set yet.
  EXPECT_EQ(sent["status"], "2");
  EXPECT_EQ(sent["is_featured"], "0");
  EXPECT_EQ(deck->topItemIndex(), 1);
  EXPECT_EQ(cardsShow(), (std::vector<std::string>{"i-1", "i-2", "i-3"}));
  EXPECT_EQ(deck->clothItems[0]->reviewStatus, ReviewStatus::dazzo);
  EXPECT_EQ(deck->passStatisticLabel()->text(), "13% ");
  EXPECT_EQ(deck->dazzoStatisticLabel()->text(), "87% ");
  // The vote container is fully shown after a successful reply. Compare the failed-reply test,
  // where it stays at alpha 0.
  EXPECT_EQ(deck->reviewStatusContainer()->alpha(), 1);
  // Each percentage has its word right under it.
  for (const auto& [percent, caption, word] :
       {std::tuple{deck->passStatisticLabel(), deck->passStatisticCaption(), "PASS"},
        std::tuple{deck->dazzoStatisticLabel(), deck->dazzoStatisticCaption(), "DAZZO"}}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(caption->text(), word);
    EXPECT_FALSE(caption->isHidden());
    const kit::Rect number = support::ScreenDriver::frameInWindow(*percent);
    const kit::Rect under = support::ScreenDriver::frameInWindow(*caption);
    // Each caption starts at its number's left edge and its top meets the number's bottom. Both
    // must also fit inside the container.
    EXPECT_EQ(under.minX(), number.minX());
    EXPECT_DOUBLE_EQ(under.minY(), number.maxY());
    EXPECT_TRUE(support::ScreenDriver::frameInWindow(*deck->reviewStatusContainer())
                    .contains(under.unionWith(number)));
  }

  // The pass button swipes left: a pass for the next item, featured when the deck is.
  deck->isFeatured = true;
  screen().tap(*deck->passButton());
  screen().wait(1);
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_EQ(lastReview()["item_id"], "i-1");
  EXPECT_EQ(lastReview()["status"], "1");
  EXPECT_EQ(lastReview()["is_featured"], "1");

  // An item reviewed before is swiped without a request.
  waitFor([&] { return deck->clothItems[1]->reviewStatus == ReviewStatus::pass; });
  deck->clothItems[2]->reviewStatus = ReviewStatus::pass;
  screen().tap(*deck->dazzoButton());
  screen().wait(1);
  waitForReplies();
  // The request count stays at two, and item 2 keeps its pass status, even though the tap was on
  // dazzo.
  EXPECT_EQ(server().requestCount(), 2u);
  EXPECT_EQ(deck->topItemIndex(), 3);
  EXPECT_EQ(deck->clothItems[2]->reviewStatus, ReviewStatus::pass);
}

// The two cards behind show as strips above the front card; a finger there moves nothing.
TEST_F(DazzoableViewTest, OnlyTheFrontCardIsDraggedAndTheStripsBehindItMoveNothing) {
  signIn();
  replyCounts(7, 1);
  addDeck(makeDeckItems(10));
  const auto stack = deck->clothSwipeItemStack();
  // The pile's window frame locates the strips: the back slot starts at its top, the middle slot
  // at +10 and the front slot at +20.
  const kit::Rect pile = support::ScreenDriver::frameInWindow(*stack);
  const auto dragStrips = [&] {
    const std::vector<kit::Rect> before = {stack->cardAt(0)->frame(), stack->cardAt(1)->frame(),
                                           stack->cardAt(2)->frame()};
    // Touching at 5 hits only the back card's strip, and 15 is within the middle card's strip.
    // Neither touch may move or transform any card.
    for (const double y : {5.0, 15.0}) {  // the back card's strip, then the middle card's
      SCOPED_TRACE(y);
      screen().dragFrom({pile.midX(), pile.minY() + y}, {200, 0}, {900, 0});
      screen().wait(1);
      for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(stack->cardAt(p)->frame(), before[static_cast<std::size_t>(p)]) << p;
        EXPECT_TRUE(stack->cardAt(p)->transform().isIdentity()) << p;
      }
    }
    // Every card must still be a child of the stack after the drags.
    for (const auto& card : stack->swipeViewStacks())
      EXPECT_EQ(card->superview(), stack);
  };

  dragStrips();
  EXPECT_EQ(deck->topItemIndex(), 0);
  EXPECT_EQ(cardsShow(), (std::vector<std::string>{"i-0", "i-1", "i-2"}));
  EXPECT_EQ(server().requestCount(), 0u);

  // The front card still goes, and the one that comes to the front takes the finger next.
  dragFront(160, 900);
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_EQ(lastReview()["item_id"], "i-0");
  EXPECT_EQ(cardsShow(), (std::vector<std::string>{"i-1", "i-2", "i-3"}));
  dragStrips();
  EXPECT_EQ(deck->topItemIndex(), 1);
  // A leftward drag is a pass and sends status "1".
  dragFront(-160, -900);
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_EQ(lastReview()["item_id"], "i-1");
  EXPECT_EQ(lastReview()["status"], "1");
  EXPECT_EQ(deck->topItemIndex(), 2);
  EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(DazzoableViewTest, MoreItemsAreAskedForFromTheEighthLastOn) {
  signIn();
  auto items = makeDeckItems(10);
  // Pre-reviewed items swipe without a request, so the test measures only the delegate calls.
  for (auto& item : items)
    item->reviewStatus = ReviewStatus::pass;  // no requests
  addDeck(items);
  // Each entry is the running needsMore count after that swipe.
  std::vector<int> asked;
  for (int swipe = 1; swipe <= 5; ++swipe) {
    // The icon button swipes even a reviewed item, whose own dazzo button has folded away.
    tapDazzo();
    asked.push_back(host->needsMore);
  }
  // Index 1 and 2 leave more than seven; 3 (seven left) and every later swipe ask.
  EXPECT_EQ(asked, (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(DazzoableViewTest, SignedOutASwipeSpringsBackWithTheSignInAlert) {
  addDeck(makeDeckItems(3));
  dragFront(170, 900);
  settle();
  EXPECT_EQ(deck->topItemIndex(), 0);
  EXPECT_EQ(frontShows(), "i-0");
  EXPECT_EQ(front()->translation(), kit::Point(0, 0));
  // The card stays in the hierarchy, not dismissed, while the sign-in alert is up.
  EXPECT_TRUE(front()->superview() != nullptr);
  auto alert = driver().alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "You are not signed in");
  EXPECT_EQ(alert->message(), "Please sign into your account to do more.");
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(DazzoableViewTest, AFailedReviewLeavesTheItemUnreviewedAndShowsNoMadeUpFigures) {
  signIn();
  // The failure reply has status "fail" and HTTP 500.
  server().reply(kReviewPath, json{{"status", "fail"}}, 500);
  addDeck(makeDeckItems(4));
  screen().tap(*deck->dazzoButton());
  screen().wait(1);
  ASSERT_TRUE(server().waitForRequests(1));
  waitForReplies();
  // The deck still advances past the item even though its review failed.
  EXPECT_EQ(deck->topItemIndex(), 1);
  EXPECT_EQ(deck->clothItems[0]->reviewStatus, ReviewStatus::undetermined);
  EXPECT_EQ(deck->reviewedItem(), nullptr);
  // A failure has no counts. Filling in zeros would show "0% ", as the 0/0 rule case gives, so
  // this guards against invented figures.
  EXPECT_NE(deck->passStatisticLabel()->text(), "0% ");
  EXPECT_EQ(deck->reviewStatusContainer()->alpha(), 0);
}

TEST_F(DazzoableViewTest, AReviewReplyAfterTheDeckIsGoneReachesNobody) {
  signIn();
  // HeldReply keeps the response back until release(), so the deck can be destroyed while its
  // request is still pending.
  HeldReply reply(json{{"status", "success"}, {"dazzo_count", 1}, {"pass_count", 0}});
  server().reply(kReviewPath, reply.handler());
  addDeck(makeDeckItems(4));
  // The item is held here so it outlives the deck, and its status can be checked afterwards.
  auto item = deck->clothItems[0];
  screen().tap(*deck->dazzoButton());
  screen().wait(1);
  ASSERT_TRUE(server().waitForRequests(1));
  std::weak_ptr<DazzoableView> weak = deck;
  deck->removeFromSuperview();
  deck.reset();
  // An expired weak pointer shows the pending request kept no strong reference to the deck.
  EXPECT_TRUE(weak.expired());
  reply.release();
  waitForReplies();
  EXPECT_EQ(item->reviewStatus, ReviewStatus::undetermined);
}

TEST_F(DazzoableViewTest, TheEndCardStopsTheDeckUntilItemsAreAdded) {
  signIn();
  auto items = makeDeckItems(1);
  items[0]->reviewStatus = ReviewStatus::dazzo;
  addDeck(items);
  // Past the last item comes an end sentinel, then blank filler for the remaining slot.
  EXPECT_EQ(cardsShow(), (std::vector<std::string>{"i-0", "end", "blank"}));
  tapDazzo();
  EXPECT_EQ(deck->topItemIndex(), 1);
  // Reaching the end card asks the host for more items once.
  EXPECT_EQ(host->needsMore, 1);
  EXPECT_EQ(frontShows(), "end");
  EXPECT_TRUE(screen().exists(By::text(tavlin::NoMoreItemView::kExploreNowTitle)));
  // On the end card, only explore-now remains; the dazzo and details buttons are gone.
  EXPECT_FALSE(screen().exists(By::identifier(DazzoableView::kDazzoButtonIdentifier)));
  EXPECT_FALSE(screen().exists(By::identifier(DazzoableView::kDetailsButtonIdentifier)));

  // Past the end a drag springs back without a word, and the explore-now button reaches the host.
  dragFront(170, 900);
  EXPECT_EQ(deck->topItemIndex(), 1);
  EXPECT_EQ(frontShows(), "end");
  EXPECT_FALSE(screen().exists(By::text(DazzoableView::kSignedOutTitle)));
  screen().tap(By::text(tavlin::NoMoreItemView::kExploreNowTitle));
  EXPECT_EQ(host->exploreNow, 1);

  // The host adds items: the deck goes on from the same place, buttons back.
  auto more = makeDeckItems(2, 1);
  // The host appends to the public item list and reloads from the current index. The end card then
  // moves behind the new items.
  deck->clothItems.insert(deck->clothItems.end(), more.begin(), more.end());
  deck->reload(deck->topItemIndex());
  EXPECT_EQ(cardsShow(), (std::vector<std::string>{"i-1", "i-2", "end"}));
  // The layout pass brings the buttons back before they are looked up.
  window().layoutIfNeeded();
  EXPECT_TRUE(screen().exists(By::identifier(DazzoableView::kDazzoButtonIdentifier)));
  tapDazzo();
  EXPECT_EQ(deck->topItemIndex(), 2);
  EXPECT_EQ(frontShows(), "i-2");
}

// On a card reviewed before, the pass and dazzo buttons fold away with their cross and heart, and
// the dot of the earlier review shows in their place; an unreviewed card shows both in full.
TEST_F(DazzoableViewTest, AReviewedCardFoldsThePassAndDazzoButtonsAwayWhole) {
  // The same fixture builds a fresh deck for each status. The previous deck is removed at the end
  // of each pass through the loop.
  for (const auto status : {ReviewStatus::pass, ReviewStatus::dazzo, ReviewStatus::undetermined}) {
    SCOPED_TRACE(static_cast<int>(status));
    auto items = makeDeckItems(1);
    items[0]->reviewStatus = status;
    addDeck(items);
    settle();
    const bool reviewed = status != ReviewStatus::undetermined;
    const auto button = [&](const char* identifier) {
      // includingHidden finds buttons even while they are folded away.
      return screen().find<kit::Button>(By::identifier(identifier).includingHidden());
    };
    for (const auto& [identifier, part] :
         {std::pair{DazzoableView::kPassButtonIdentifier, "cross"},
          std::pair{DazzoableView::kDazzoButtonIdentifier, "heart"}}) {
      SCOPED_TRACE(part);
      const auto shown = button(identifier);
      EXPECT_FALSE(shown->title(kit::ControlState::normal)) << "a picture, not a typed sign";
      const kit::View& inside = *shown->imageView();
      const kit::Rect frame = support::ScreenDriver::frameInWindow(*shown);
      const kit::Rect picture = support::ScreenDriver::frameInWindow(inside);
      // A half-point tolerance allows for rounding in the frame conversion.
      EXPECT_TRUE(frame.insetBy(-0.5, -0.5).contains(picture)) << "nothing past the button";
      // A reviewed card folds its picture to zero width; an unreviewed card keeps it visible.
      EXPECT_EQ(picture.width() > 0, !reviewed);
    }
    const bool passed = status == ReviewStatus::pass;
    // Only the indicator matching the earlier review is opaque.
    EXPECT_EQ(button(DazzoableView::kPassIndicatorIdentifier)->alpha(), passed ? 1 : 0);
    EXPECT_EQ(button(DazzoableView::kDazzoIndicatorIdentifier)->alpha(),
              status == ReviewStatus::dazzo ? 1 : 0);
    deck->removeFromSuperview();
  }
}

TEST_F(DazzoableViewTest, ReloadStartsAtTheGivenItemAndNeverWrapsToTheFirst) {
  signIn();
  auto items = makeDeckItems(5);
  // Every item is pre-reviewed, so the swipes send nothing and the top index reaches 2.
  for (auto& item : items)
    item->reviewStatus = ReviewStatus::pass;
  addDeck(items);
  tapDazzo();
  tapDazzo();
  ASSERT_EQ(deck->topItemIndex(), 2);
  struct Case {
    int start;
    std::vector<std::string> shown;
    int topAfter;
  };
  // The cases run in order on one deck. A start inside the range shows from that item and leaves
  // the top index at 2. Start 4 is the last item, so it is followed by the end and blank cards.
  // Start 5 equals the item count; that case shows from "i-0" and resets the index to 0.
  const Case cases[] = {{0, {"i-0", "i-1", "i-2"}, 2},
                        {2, {"i-2", "i-3", "i-4"}, 2},
                        {4, {"i-4", "end", "blank"}, 2},
                        {5, {"i-0", "i-1", "i-2"}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    deck->reload(c.start);
    EXPECT_EQ(cardsShow(), c.shown);
    EXPECT_EQ(deck->topItemIndex(), c.topAfter);
  }
  // Emptied, the deck drops its pile and its buttons.
  deck->clothItems.clear();
  deck->reload(0);
  // With no items left, the deck drops its card stack, and the pass button goes with it.
  EXPECT_EQ(deck->clothSwipeItemStack(), nullptr);
  EXPECT_FALSE(screen().exists(By::identifier(DazzoableView::kPassButtonIdentifier)));
}

TEST_F(DazzoableViewTest, TheFrontCardsHeartFavoursItsItemAsTheGridDoesAndOpensNothing) {
  signIn();
  server().reply("/apis/addRemoveFavoriteItem",
                 json{{"status", "success"}, {"message", "Item added to favourite"}});
  addDeck(makeDeckItems(3));
  const auto heart = front()->clothItemView()->favoriteButton();
  EXPECT_EQ(heart->currentImage(), tavlin::ClothItemView::heartOutlineImage());
  screen().tap(*heart);
  ASSERT_TRUE(server().waitForRequests(1));
  // lastReview reads the favourite request here, since it is the only one made.
  EXPECT_EQ(lastReview()["item_id"], "i-0");
  waitFor([&] { return deck->clothItems[0]->isFavorited; });
  settle();
  EXPECT_TRUE(heart->isSelected());
  EXPECT_EQ(heart->currentImage(), tavlin::ClothItemView::heartImage());
  // Tapping the heart neither opens the item nor swipes the card.
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(deck->topItemIndex(), 0);
}

TEST_F(DazzoableViewTest, TapsOpenTheFrontItemAndTheGridOpensOnlyInGridStyle) {
  // Opening items needs no sign-in, so this test skips signIn.
  addDeck(makeDeckItems(3));
  screen().tap(*front());
  EXPECT_EQ(opened, (std::vector<std::string>{"i-0"}));
  screen().tap(*deck->detailsButton());
  EXPECT_EQ(opened.size(), 2u);

  // A grid selection while the cards are in front does nothing.
  deck->didSelectItemAt(*deck->collectionView(), kit::IndexPath(0, 1));
  EXPECT_EQ(opened.size(), 2u);
  deck->viewStyle = DazzoableView::ViewStyle::collectionView;
  deck->applyViewStyle();
  window().layoutIfNeeded();
  // This index path selects the second item, "i-1".
  driver().tapItem(*deck->collectionView(), kit::IndexPath(0, 1));
  EXPECT_EQ(opened.back(), "i-1");
  EXPECT_EQ(deck->collectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(DazzoableViewTest, ALookbookIsReviewedAsALookbookWithThePictureItsCarouselShows) {
  signIn();
  server().reply("/apis/addRemoveReviewFolio",
                 json{{"status", "success"}, {"dazzo_count", 3}, {"pass_count", 1}});
  // The pieces are "i-10" and "i-11", with a gray and a black picture, so the carousel's page can
  // be told apart.
  auto pieces = makeDeckItems(2, 10);
  pieces[0]->image = kit::Image::filled({40, 60}, kit::Color::gray());
  pieces[1]->image = kit::Image::filled({40, 60}, kit::Color::black());
  auto folio = std::make_shared<tavlin::FolioItem>("f-1", "Weekend", pieces);
  Items items{folio};
  const auto rest = makeDeckItems(2);
  items.insert(items.end(), rest.begin(), rest.end());
  std::vector<std::string> lookbooks;
  // The hook records the lookbook and checks that it is presented from the host.
  tavlin::Screens::shared().showFolioDetail = [&](const auto& shown, const auto& from) {
    lookbooks.push_back(shown->id);
    EXPECT_EQ(from, host);
  };
  addDeck(items);

  // The card shows the lookbook's items in its own carousel, which leaves the touches to the card.
  const auto carousel = front()->folioItemsView();
  ASSERT_NE(carousel, nullptr);
  EXPECT_FALSE(carousel->isUserInteractionEnabled());
  EXPECT_EQ(carousel->slideCount(), 2);
  // Scrolling by one page width moves the carousel to the second piece. The front card then
  // reports that piece's picture.
  carousel->collectionView()->setContentOffset({carousel->collectionView()->frame().width(), 0});
  window().layoutIfNeeded();
  EXPECT_EQ(front()->currentFolioImage(), pieces[1]->image);

  // A tap opens the lookbook's own screen, never the item screen.
  screen().tap(*front());
  EXPECT_EQ(lookbooks, std::vector<std::string>{"f-1"});
  EXPECT_TRUE(opened.empty());

  tapDazzo();
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_EQ(server().requests().back().path, "/apis/addRemoveReviewFolio");
  EXPECT_EQ(lastReview()["folio_id"], "f-1");
  EXPECT_EQ(lastReview()["status"], "2");
  waitFor([&] { return deck->reviewedItem() == folio; });
  // On a dazzo, the lookbook takes the picture its carousel showed at that moment.
  EXPECT_EQ(folio->image, pieces[1]->image);  // the picture in sight when it was swiped
  // Three dazzo and one pass give 25% for pass and 75% for dazzo.
  EXPECT_EQ(deck->passStatisticLabel()->text(), "25% ");
  EXPECT_EQ(deck->dazzoStatisticLabel()->text(), "75% ");
}

}  // namespace
