/*
 * Registers sample screens in the snapshot catalog, each as a name, a caption, a factory that
 * builds the root view controller and an optional step that runs on the window to bring the screen
 * to the state shown. Sample items get drawn pictures rather than loaded ones. DeckScreen hosts a
 * DazzoableView, and the deck steps find it again by its accessibility identifier. The steps then
 * drive touches, swipes, taps and the main queue. A call returns early if "deck" is already
 * registered.
 */
#include "src/discovery/DiscoverySamples.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/ClothStore.hpp"
#include "src/model/Comment.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/ReviewStatus.hpp"
#include "src/model/User.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

namespace {

constexpr char kDeckIdentifier[] = "sample.deck";

// A garment-like shape on a plain backdrop, in a hue of its own.
std::shared_ptr<kit::Image> picture(double hue) {
  const double w = 300, h = 400;
  kit::BitmapContext bitmap({w, h}, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  g.setFillColor({0.94, 0.92, 0.9, 1});
  g.fillRect(kit::Rect(0, 0, w, h));
  // Each channel follows a sine of the hue, shifted by 2 and 4, so neighbouring hues differ. Hue 0
  // gives about (0.45, 0.58, 0.19). Red and blue stay in 0.1 to 0.8, and green in 0.1 to 0.6.
  g.setFillColor({0.45 + 0.35 * std::sin(hue), 0.35 + 0.25 * std::sin(hue + 2),
                  0.45 + 0.35 * std::sin(hue + 4), 1});
  const double cx = w / 2;
  // A centred outline 72 wide at the top (y 50), 100 at y 150 and 220 at the hem (y 350), filled
  // in the hue colour.
  g.beginPath();
  g.moveTo({cx - 36, 50});
  g.addLineTo({cx + 36, 50});
  g.addLineTo({cx + 50, 150});
  g.addLineTo({cx + 110, 350});
  g.addLineTo({cx - 110, 350});
  g.addLineTo({cx - 50, 150});
  g.closePath();
  g.fillPath();
  return bitmap.image();
}

std::vector<std::shared_ptr<ClothItem>> sampleItems(int count) {
  const char* designers[] = {"Maison Orre", "Vell Atelier", "Kanso Studio", "Lumen & Co"};
  const char* names[] = {"Slip dress", "Wool coat", "Pleated skirt", "Linen shirt"};
  const double prices[] = {148, 320, 96, 74};
  std::vector<std::shared_ptr<ClothItem>> items;
  // Designer, name and price cycle with i % 4 and the hue with 0.9 * i. For example, item 5 is
  // "sample-5", Vell Atelier's wool coat at 320.
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<ClothItem>("sample-" + std::to_string(i), designers[i % 4],
                                            prices[i % 4], "$");
    item->subtitle = names[i % 4];
    item->image = picture(0.9 * i);
    items.push_back(item);
  }
  return items;
}

// The screen is both the controller and the deck's delegate, as setDelegate requires.
// shared_from_this needs the screen to be owned by a shared_ptr, which each factory below gives
// through make_shared.
class DeckScreen : public kit::ViewController, public DazzoableViewDelegate {
 public:
  DeckScreen(int count, DazzoableView::ViewStyle style) : count_(count), style_(style) {}
  void viewDidLoad() override {
    view()->setBackgroundColor(kit::Color::white());
    auto items = sampleItems(count_);
    // No separate grid items are passed, so the grid shows the deck's own items.
    deck_ = DazzoableView::fromNib(items, std::nullopt, kit::Rect(0, 44, 375, 734));
    deck_->accessibilityIdentifier = kDeckIdentifier;
    // The deck keeps the host only through weak pointers, while the screen keeps the deck in
    // deck_.
    deck_->setDelegate(std::static_pointer_cast<DeckScreen>(shared_from_this()));
    deck_->viewStyle = style_;
    // viewStyle alone changes nothing on screen; applyViewStyle brings the chosen container to the
    // front.
    deck_->applyViewStyle();
    view()->addSubview(deck_);
  }
  // In the sample, the end card's explore-now button does nothing.
  void noMoreItemViewDidTapExploreNow(NoMoreItemView&) override {}
  std::shared_ptr<DazzoableView> deck_;

 private:
  int count_;
  DazzoableView::ViewStyle style_;
};

// Searches depth first and stops at the first view with the deck's identifier. If that view is not
// a DazzoableView, the cast yields null and the search still ends there.
std::shared_ptr<DazzoableView> findDeck(kit::View& root) {
  for (const auto& view : root.subviews()) {
    if (view->accessibilityIdentifier == kDeckIdentifier)
      return std::dynamic_pointer_cast<DazzoableView>(view);
    if (auto found = findDeck(*view))
      return found;
  }
  return nullptr;
}

// A finger holds the front card part way to the right, its stamp showing.
void holdFrontCardMidSwipe(kit::Window& window) {
  auto deck = findDeck(window);
  // Without a deck or a pile there is nothing to drag, so the step does nothing.
  if (!deck || !deck->clothSwipeItemStack())
    return;
  auto card = deck->clothSwipeItemStack()->topSwipeView();
  // The card's centre is converted out of the card's own coordinates, since the window takes touch
  // positions.
  const kit::Point start = card->convertPointTo(card->bounds().center(), nullptr);
  auto touch = window.touchDown(start);
  // Eight moves, one frame apart, end 80 points right and 8 down. The touch is never lifted, so
  // the card stays held with its stamp showing.
  for (int i = 1; i <= 8; ++i) {
    kit::MainQueue::main().runFor(1.0 / 60);
    window.touchMove(touch, {start.x + 10.0 * i, start.y + 1.0 * i});
  }
}


// An item with everything its screen shows: a picture, a designer, a description, two retailers
// and similar items.
std::shared_ptr<ClothItem> sampleDetailItem() {
  // The one generated item is "sample-0", the slip dress.
  auto item = sampleItems(1).front();
  item->designer = Designer::make("sample-designer", "maisonorre");
  item->designer->fullName = "Maison Orre";
  item->itemDescriptionHtml =
      "<p>A bias-cut <b>silk slip dress</b> with thin straps and a soft cowl neck. "
      "Falls to mid-calf.</p>";
  ClothStore paris, online;
  paris.name = "Orre Paris";
  paris.mainURL = "https://orre.example/paris";
  online.name = "Orre Online";
  online.mainURL = "https://orre.example/shop";
  item->stores = std::vector<ClothStore>{paris, online};
  item->shopURL = "https://orre.example/shop/slip-dress";
  // Five items are made and the first (sample-0) is dropped. That leaves sample-1 to sample-4,
  // none sharing the main item's id.
  item->similarItems = sampleItems(5);
  item->similarItems.erase(item->similarItems.begin());
  return item;
}

std::shared_ptr<ClothItemDetailVC> shownDetail(kit::Window& window) {
  return std::dynamic_pointer_cast<ClothItemDetailVC>(window.rootViewController());
}

// The comments page with two comments, a new one being typed and the keyboard up.
void typeCommentOverKeyboard(kit::Window& window) {
  auto detail = shownDetail(window);
  if (!detail)
    return;
  const char* names[] = {"Ada Vell", "Noor Kanso"};
  const char* usernames[] = {"ada.vell", "noor_k"};
  const kit::Color avatarColours[] = {{0.80, 0.62, 0.55, 1}, {0.52, 0.64, 0.72, 1}};
  const char* captions[] = {"The drape on this is unreal.", "Does it run small? Thinking of a 38."};
  // Two comments, with timestamps 100 and 101 to set their order.
  for (int i = 0; i < 2; ++i) {
    auto comment = std::make_shared<Comment>("sample-comment-" + std::to_string(i));
    comment->byName = names[i];
    comment->byUsername = usernames[i];
    comment->byUserID = "sample-user-" + std::to_string(i);
    // The writers' pictures, already at hand: the sample registers no shared picture.
    comment->byUserProfileImage = kit::Image::filled({72, 72}, avatarColours[i], 2);
    comment->caption = captions[i];
    comment->timestamp = 100.0 + i;
    detail->add(comment);
  }
  // Opens the comments by tapping the second tab button.
  detail->tabBarButtons()[1]->sendActions(kit::ControlEvent::touchUpInside);
  // Each one-second run of the main queue lets the tab change, the keyboard and the text settle
  // before the next step.
  kit::MainQueue::main().runFor(1);
  detail->commentTextView()->becomeFirstResponder();
  kit::MainQueue::main().runFor(1);
  detail->commentTextView()->setText("It runs true to size");
  // The text is set in code, so the change handler is called directly to update the screen as
  // typing would.
  detail->textViewDidChange(*detail->commentTextView());
  kit::MainQueue::main().runFor(1);
}

}  // namespace

void registerDiscoverySamples() {
  // "deck" stands for the whole set; once it is present, nothing is added again.
  if (kit::SnapshotCatalog::find("deck"))
    return;
  kit::SnapshotCatalog::add({"deck", "The swipe deck, its front card dragged right with its stamp",
                             [] {
                               return std::make_shared<DeckScreen>(
                                   6, DazzoableView::ViewStyle::swipeView);
                             },
                             holdFrontCardMidSwipe});
  kit::SnapshotCatalog::add({"deck-end", "The swipe deck after its last item: the end card",
                             [] {
                               // The deck starts empty, so the step below supplies the single item
                               // it swipes away.
                               return std::make_shared<DeckScreen>(
                                   0, DazzoableView::ViewStyle::swipeView);
                             },
                             [](kit::Window& window) {
                               auto deck = findDeck(window);
                               if (!deck)
                                 return;
                               deck->clothItems = sampleItems(1);
                               // The item is already reviewed, so the swipe sends no review and
                               // the deck just moves past it to the end card.
                               deck->clothItems[0]->reviewStatus = ReviewStatus::dazzo;
                               deck->reload(0);
                               // The swipe needs someone signed in; the sample's reader
                               // goes again once the card has left.
                               const auto before = currentUser;
                               // The current user is swapped only around the swipe. The earlier
                               // value, signed out or not, is put back after the card has left.
                               currentUser = std::make_shared<User>("sample-user", "sample");
                               auto card = deck->clothSwipeItemStack()->topSwipeView();
                               card->swipe(kit::SwipeCardDirection::right);
                               // One second lets the card leave and the end card take its place
                               // before the user is restored.
                               kit::MainQueue::main().runFor(1);
                               currentUser = before;
                             }});
  // The grid sample has no step: its first layout is the state shown.
  kit::SnapshotCatalog::add({"deck-grid", "The swipe deck's items as a two-column grid",
                             [] {
                               return std::make_shared<DeckScreen>(
                                   6, DazzoableView::ViewStyle::collectionView);
                             },
                             {}});
  kit::SnapshotCatalog::add({"item-detail", "An item's screen: pictures, name, price, tabs and its information",
                             [] { return std::make_shared<ClothItemDetailVC>(sampleDetailItem()); },
                             {}});
  kit::SnapshotCatalog::add({"item-detail-comment",
                             "An item's comments, a new one typed in the box over the keyboard",
                             [] { return std::make_shared<ClothItemDetailVC>(sampleDetailItem()); },
                             typeCommentOverKeyboard});
  kit::SnapshotCatalog::add(
      {"collection-filter", "A designer collection's bar with its category filter open",
       [] {
         // The swipe hint has been seen.
         kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowSwipeHintOverlay);
         auto screen = std::make_shared<CollectionsVC>();
         screen->collectionType = CollectionVCType{CollectionVCType::Kind::collection, "sample"};
         screen->navBarStyle = CollectionsNavBarStyle::discover;
         screen->collectionName = "Resort 27";
         screen->designerName = "Maison Orre";
         // The total, 12, matches the three category counts: 5 + 3 + 4.
         screen->totalCount = 12;
         const char* names[] = {"Dresses", "Coats", "Knitwear"};
         const int counts[] = {5, 3, 4};
         for (int i = 0; i < 3; ++i) {
           auto category = std::make_shared<ClothItemCategory>("sample-" + std::to_string(i));
           category->name = names[i];
           category->itemCountInCollection = counts[i];
           screen->categories.push_back(category);
         }
         screen->clothItems = sampleItems(6);
         // Grid-only mode, so the screen shows the grid.
         screen->collectionMode = CollectionVCMode::gridViewOnly;
         return screen;
       },
       [](kit::Window& window) {
         auto screen = std::dynamic_pointer_cast<CollectionsVC>(window.rootViewController());
         if (!screen)
           return;
         // The filter is opened by unhiding its container at full opacity and reloading the table,
         // not by a tap.
         screen->categoryTableViewContainer()->setHidden(false);
         screen->categoryTableViewContainer()->setAlpha(1);
         screen->categoryTableView()->reloadData();
         kit::MainQueue::main().runFor(1);
       }});
}

}  // namespace tavlin
