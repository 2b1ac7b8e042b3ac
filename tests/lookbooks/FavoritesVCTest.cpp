/*
 * Drives the favourites screen through the shared screen and API test environment. Each test
 * scripts the loopback server's replies for the favourite designers and items, pushes or presents
 * a FavoritesVC, then taps, drags or posts favourite notifications. It then checks the lists, the
 * three pages, the tab index and which view-style button shows. HeldReply keeps a reply back until
 * release(), so a test can look at the screen while its request is still open. Tests that fetch
 * sign in first; without that, no request goes out.
 */
#include "src/lookbooks/FavoritesVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/app/AppAssets.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::FavoritesVC;
using tavlin::FolioItem;

// Builds a successful getFavoriteItems reply with `count` items numbered from `first`:
// favoritesItems(3) gives fav-1, fav-2 and fav-3, and favoritesItems(2, 4) gives fav-4 and fav-5.
// A count of 0 leaves data an empty array, the reply the screen answers with its no-items text.
// Every item shares one title.
json favoritesItems(int count, int first = 1) {
  json data = json::array();
  for (int i = first; i < first + count; ++i)
    data.push_back({{"item_id", "fav-" + std::to_string(i)}, {"title", "Maison Orre"}});
  return {{"status", "success"}, {"data", data}};
}

// A successful getFavoriteDesigners reply with two designers, d-1 and d-2, so a loaded screen
// holds two designers and shows two rows.
json favoritesDesigners() {
  return {
      {"status", "success"},
      {"data",
       {{{"designer_id", "d-1"}, {"designer_username", "orre"}, {"designer_name", "Maison Orre"}},
        {{"designer_id", "d-2"}, {"designer_username", "vell"}, {"designer_name", "Vell"}}}}};
}

// Posts `name` on the default center with no sender and a userInfo of the one key, which is what
// the screen's favourite observers read.
void favoritesPost(const char* name, const char* key, std::shared_ptr<kit::Object> object) {
  kit::NotificationCenter::defaultCenter().post(name, nullptr, {{key, std::move(object)}});
}

// A lookbook with id `id` holding two items, id-a and id-b. `favorited` sets the mark the screen
// reads to add or drop it, so posting the same id with false stands for an unfavourite.
std::shared_ptr<FolioItem> favoritesLookbook(const std::string& id, bool favorited) {
  auto look = std::make_shared<FolioItem>(
      id, "Look " + id,
      std::vector<std::shared_ptr<ClothItem>>{ClothItem::parse(json{{"item_id", id + "-a"}}),
                                              ClothItem::parse(json{{"item_id", id + "-b"}})});
  look->isFavorited = favorited;
  return look;
}

// Every test here runs against the loopback server; the screen environment supplies the window,
// navigation stack, queue and screen driver.
class FavoritesVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {};

TEST_F(FavoritesVCTest, OpensOnTheItemGridWithTheDesignersListed) {
  signIn();
  server().reply("/apis/getFavoriteDesigners", favoritesDesigners());
  server().reply("/apis/getFavoriteItems", favoritesItems(5));
  // Loading the view alone starts both requests, so both lists are in before the push.
  auto screen = std::make_shared<FavoritesVC>();
  screen->loadViewIfNeeded();
  waitFor([&] { return screen->designers().size() == 2 && screen->clothItems().size() == 5; });
  push(screen);
  // It opens on the middle page: the designers sit at index 0 and the lookbooks at 2, as the tab
  // taps in the other tests show.
  EXPECT_EQ(screen->pageScrollView()->contentOffset().x, 375);
  EXPECT_EQ(screen->tabBarIndex(), 1);
  ASSERT_TRUE(screen->itemDazzoableView());
  EXPECT_EQ(screen->itemDazzoableView()->viewStyle,
            tavlin::DazzoableView::ViewStyle::collectionView);
  // Five items in the reply give five cells in the grid's one section.
  EXPECT_EQ(screen->itemDazzoableView()->collectionView()->numberOfItemsInSection(0), 5);
  // The page it opens on offers its style button from the first, as a tap on its tab would.
  this->screen().wait(0.5);
  EXPECT_TRUE(this->screen().exists(By::identifier(FavoritesVC::kItemViewStyleButtonIdentifier)))
      << "the items' style button on first opening";
  EXPECT_FALSE(this->screen().exists(By::identifier(FavoritesVC::kFolioViewStyleButtonIdentifier)));
  EXPECT_EQ(screen->designersTableView()->numberOfRowsInSection(0), 2);
  auto row = std::dynamic_pointer_cast<tavlin::DesignerTableCell>(
      screen->designersTableView()->cellForRow(kit::IndexPath{.section = 0, .row = 0}));
  ASSERT_TRUE(row);
  // Each listed designer row carries the favourite style of right button.
  EXPECT_EQ(row->rightButtonStyle(), tavlin::DesignerTableCell::RightButtonStyle::favorite);
  EXPECT_TRUE(this->screen().exists(By::text("Favorites")));
}

TEST_F(FavoritesVCTest, ItemsArrivingLateRebuildTheGridAndAnEmptyReplyKeepsWhatCame) {
  signIn();
  // The items reply waits until release(), so the designers' tab can be chosen before any item
  // arrives.
  HeldReply items(favoritesItems(3));
  server().reply("/apis/getFavoriteDesigners",
                 json{{"status", "success"}, {"data", json::array()}});
  server().reply("/apis/getFavoriteItems", items.handler());
  auto screen = push(std::make_shared<FavoritesVC>());
  // Moves to the designers' page before the items are in.
  this->screen().tap(*screen->tabBarView()->button(0));
  settle();
  EXPECT_EQ(screen->tabBarIndex(), 0);
  // Kept to show that the arriving items replace the deck rather than reload the same one.
  auto first = screen->itemDazzoableView();
  items.release();
  waitFor([&] { return screen->clothItems().size() == 3; });
  settle();
  EXPECT_NE(screen->itemDazzoableView(), first);
  // The rebuild also brings the pager back to the items' page at 375, away from the designers' tab
  // chosen before.
  EXPECT_EQ(screen->pageScrollView()->contentOffset().x, 375);
  EXPECT_EQ(screen->itemDazzoableView()->viewStyle,
            tavlin::DazzoableView::ViewStyle::collectionView);

  auto liked = ClothItem::parse(json{{"item_id", "new"}});
  liked->isFavorited = true;
  // The same liked item is posted twice, yet the list gains it once: 3 becomes 4, not 5, and the
  // grid follows.
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteClothItem,
                tavlin::UserInfoKey::kClothItem, liked);
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteClothItem,
                tavlin::UserInfoKey::kClothItem, liked);
  EXPECT_EQ(screen->clothItems().size(), 4u);
  EXPECT_EQ(screen->itemDazzoableView()->collectionView()->numberOfItemsInSection(0), 4);
}

TEST_F(FavoritesVCTest, LookbooksAndDesignersFollowTheFavouriteNotifications) {
  auto screen = push(std::make_shared<FavoritesVC>());
  // Without signIn() the screen sends nothing, so only the notifications below fill it.
  EXPECT_EQ(server().requestCount(), 0u);  // nobody signed in
  auto look = favoritesLookbook("f-1", true);
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, look);
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, favoritesLookbook("f-2", true));
  EXPECT_EQ(screen->folioItems().size(), 2u);
  EXPECT_EQ(screen->folioDazzoableView()->clothItems.size(), 2u);
  // A fresh object with the same id f-2 and its mark cleared removes the lookbook, so matching
  // goes by id, not by the object posted; the delete of f-1 below works the same way.
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, favoritesLookbook("f-2", false));
  favoritesPost(tavlin::NotificationName::didDeleteFolioItem, tavlin::UserInfoKey::kFolioItem,
                favoritesLookbook("f-1", false));
  EXPECT_TRUE(screen->folioItems().empty());
  EXPECT_TRUE(screen->folioDazzoableView()->clothItems.empty());

  auto designer = tavlin::Designer::make("d-7", "kanso");
  designer->isFavorited = true;
  // Posted twice while favourited, the designer still gets one row only.
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteDesigner, tavlin::UserInfoKey::kDesigner,
                designer);
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteDesigner, tavlin::UserInfoKey::kDesigner,
                designer);
  EXPECT_EQ(screen->designersTableView()->numberOfRowsInSection(0), 1);
  // Clearing the mark on the same object and posting again takes the row away.
  designer->isFavorited = false;
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteDesigner, tavlin::UserInfoKey::kDesigner,
                designer);
  EXPECT_EQ(screen->designersTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(FavoritesVCTest, EachEmptyTabSaysSoOnceItsListHasAnswered) {
  signIn();
  // Only the designers' reply is held, so the items' empty text can be checked while the designers
  // are still loading.
  support::HeldReply designers(json{{"status", "success"}, {"data", json::array()}});
  server().reply("/apis/getFavoriteDesigners", designers.handler());
  server().reply("/apis/getFavoriteItems", favoritesItems(0));
  push(std::make_shared<FavoritesVC>());
  waitFor([&] { return screen().exists(By::text(FavoritesVC::kNoItemsText)); });
  EXPECT_TRUE(screen().exists(By::text(FavoritesVC::kNoItemsText)));
  // A list that has not answered says nothing, not that it is empty.
  EXPECT_FALSE(screen().exists(By::text(FavoritesVC::kNoDesignersText))) << "still loading";
  designers.release();
  waitFor([&] { return screen().exists(By::text(FavoritesVC::kNoDesignersText)); });
  EXPECT_TRUE(screen().exists(By::text(FavoritesVC::kNoDesignersText)));
}

// Nothing asks the service for the member's favourite lookbooks (it lists none), so the page
// never says there are none: the member may well have some, favourited elsewhere.
TEST_F(FavoritesVCTest, TheLookbooksPageNeverSaysThereAreNone) {
  signIn();
  server().reply("/apis/getFavoriteDesigners",
                 json{{"status", "success"}, {"data", json::array()}});
  server().reply("/apis/getFavoriteItems", favoritesItems(0));
  auto favorites = push(std::make_shared<FavoritesVC>());
  waitFor([&] { return screen().exists(By::text(FavoritesVC::kNoItemsText)); });
  // Covers both ways the page could say it is empty, by text or by an element with that
  // identifier; neither may appear.
  const auto saysNone = [&] {
    return screen().exists(By::text("No favorite lookbooks yet")) ||
           screen().exists(By::identifier("FavoritesVC.folios.empty"));
  };
  EXPECT_FALSE(saysNone());
  // Tab 2 is the lookbooks' page; the wait lets any fade end before the check.
  screen().tap(*favorites->tabBarView()->button(2));
  settle();
  screen().wait(0.5);
  ASSERT_EQ(favorites->tabBarIndex(), 2);
  EXPECT_FALSE(saysNone());

  // One favourited while the page is open shows, and it goes again when it is deleted.
  auto look = favoritesLookbook("f-7", true);
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, look);
  ASSERT_EQ(favorites->folioItems().size(), 1u);
  // Deleting the only lookbook leaves the page empty, and still it does not say so.
  favoritesPost(tavlin::NotificationName::didDeleteFolioItem, tavlin::UserInfoKey::kFolioItem,
                look);
  EXPECT_TRUE(favorites->folioItems().empty());
  EXPECT_FALSE(saysNone());
}

// The lookbooks page is never blank: while it holds no lookbook, one line over its deck says what
// it shows; a lookbook favourited meanwhile takes its place, and the line comes back when the
// page is empty again.
TEST_F(FavoritesVCTest, TheLookbooksPageSaysWhatItShowsWhileItHoldsNone) {
  signIn();
  server().reply("/apis/getFavoriteDesigners", favoritesDesigners());
  server().reply("/apis/getFavoriteItems", favoritesItems(2));
  auto favorites = push(std::make_shared<FavoritesVC>());
  screen().tap(*favorites->tabBarView()->button(2));
  settle();
  ASSERT_EQ(favorites->tabBarIndex(), 2);
  const By line = By::text(FavoritesVC::kFoliosPageText);
  // True only when the line is on screen, inside its page, and last among its page's subviews, so
  // it is drawn over the deck. Its fitted height for its own width may exceed its frame by at most
  // half a point, so no word is cut off.
  const auto lineWhole = [&] {
    if (!screen().exists(line))
      return false;
    auto label = screen().find<kit::Label>(line);
    const kit::Rect frame = support::ScreenDriver::frameInWindow(*label);
    const kit::Rect page = support::ScreenDriver::frameInWindow(*label->superview());
    const kit::Rect window = screen().window().bounds();
    // On screen, within its page, over the deck, and tall enough for all of its words.
    return frame.minX() >= page.minX() && frame.maxX() <= page.maxX() && frame.minX() >= 0 &&
           frame.maxX() <= window.maxX() && frame.minY() >= page.minY() &&
           frame.maxY() <= page.maxY() && label->superview()->subviews().back() == label &&
           label->sizeThatFits({frame.width(), 0}).height <= frame.height() + 0.5;
  };
  EXPECT_TRUE(lineWhole());

  auto look = favoritesLookbook("f-7", true);
  // A favourited lookbook takes the line's place.
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, look);
  ASSERT_EQ(favorites->folioDazzoableView()->clothItems.size(), 1u);
  EXPECT_FALSE(screen().exists(line));
  // Unfavouriting the only lookbook brings the line back whole.
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, favoritesLookbook("f-7", false));
  EXPECT_TRUE(lineWhole());
  // Favourited again and then deleted: the delete notice brings the line back too.
  favoritesPost(tavlin::NotificationName::didUpdateFavoriteFolioItem,
                tavlin::UserInfoKey::kFolioItem, look);
  favoritesPost(tavlin::NotificationName::didDeleteFolioItem, tavlin::UserInfoKey::kFolioItem,
                look);
  EXPECT_TRUE(lineWhole());
}

TEST_F(FavoritesVCTest, ListsThatCouldNotBeHadSaySoAndAskAgainWhenTheScreenComesBack) {
  signIn();
  // The designers' request gets no reply at all and the items' request a failing status, so each
  // list fails in its own way and shows its own text.
  server().reply("/apis/getFavoriteDesigners", support::LoopbackServer::Reply::drop());
  server().reply("/apis/getFavoriteItems", json{{"status", "fail"}});
  auto favorites = push(std::make_shared<FavoritesVC>());
  waitFor([&] {
    return screen().exists(By::text(FavoritesVC::kDesignersFailureText)) &&
           screen().exists(By::text(FavoritesVC::kItemsFailureText));
  });
  // A failed list must not pass for an empty one.
  EXPECT_FALSE(screen().exists(By::text(FavoritesVC::kNoDesignersText)));
  EXPECT_FALSE(screen().exists(By::text(FavoritesVC::kNoItemsText)));

  // Uncovered again, both ask again: the designers come, the items are none.
  server().reply("/apis/getFavoriteDesigners", favoritesDesigners());
  server().reply("/apis/getFavoriteItems", favoritesItems(0));
  const auto before = server().requestCount();
  // Covering the screen with another and going back makes it ask again; before + 2 counts one
  // request per failed list.
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  ASSERT_TRUE(server().waitForRequests(before + 2));
  waitFor([&] { return screen().exists(By::text(FavoritesVC::kNoItemsText)); });
  waitFor([&] { return favorites->designers().size() == 2; });
  EXPECT_FALSE(screen().exists(By::text(FavoritesVC::kDesignersFailureText)));
  EXPECT_FALSE(screen().exists(By::text(FavoritesVC::kItemsFailureText)));

  // Loaded, coming back asks for nothing more.
  const auto loaded = server().requestCount();
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  // Gives any late request a second to go out before counting.
  queue().runFor(1);
  EXPECT_EQ(server().requestCount(), loaded);
}

TEST_F(FavoritesVCTest, EachTabTappedShowsOnlyItsOwnStyleButton) {
  // Not signed in: only the tabs and style buttons are under test here.
  auto screen = push(std::make_shared<FavoritesVC>());
  auto& tabs = *screen->tabBarView();
  this->screen().tap(*tabs.button(0));
  settle();
  this->screen().wait(0.5);
  // The designers' page shows no style button.
  EXPECT_FALSE(this->screen().exists(By::identifier(FavoritesVC::kItemViewStyleButtonIdentifier)));
  this->screen().tap(*tabs.button(0));  // the current tab: nothing
  settle();
  // The tap on the current tab is still recorded in tappedTabBarIndex, though it changes nothing
  // on screen.
  EXPECT_EQ(screen->tappedTabBarIndex(), 0);
  this->screen().tap(*tabs.button(2));
  settle();
  this->screen().wait(0.5);
  EXPECT_EQ(screen->tabBarIndex(), 2);
  EXPECT_TRUE(this->screen().exists(By::identifier(FavoritesVC::kFolioViewStyleButtonIdentifier)));
  EXPECT_FALSE(this->screen().exists(By::identifier(FavoritesVC::kItemViewStyleButtonIdentifier)));
  // A tap on the lookbooks' style button switches their deck to the grid style.
  this->screen().tap(By::identifier(FavoritesVC::kFolioViewStyleButtonIdentifier));
  EXPECT_EQ(screen->folioDazzoableView()->viewStyle,
            tavlin::DazzoableView::ViewStyle::collectionView);
  // Back on the items' page, only its own button shows again.
  this->screen().tap(*tabs.button(1));
  settle();
  this->screen().wait(0.5);
  EXPECT_TRUE(this->screen().exists(By::identifier(FavoritesVC::kItemViewStyleButtonIdentifier)));
  EXPECT_FALSE(this->screen().exists(By::identifier(FavoritesVC::kFolioViewStyleButtonIdentifier)));
}

// The bar's style buttons are a picture each, no word, in one place left of Search; each shows
// the style a tap switches its deck to.
TEST_F(FavoritesVCTest, TheStyleButtonsArePicturesAloneInOnePlace) {
  tavlin::registerAppAssets();  // the grid and cards pictures
  auto screen = push(std::make_shared<FavoritesVC>());
  const auto& items = *screen->itemViewStyleButton();
  const auto& folios = *screen->folioViewStyleButton();
  const kit::Rect search = support::ScreenDriver::frameInWindow(
      *this->screen().find(By::identifier(FavoritesVC::kSearchButtonIdentifier)));
  // Both buttons take the same frame, and its right edge meets Search's left edge exactly.
  EXPECT_EQ(support::ScreenDriver::frameInWindow(items),
            support::ScreenDriver::frameInWindow(folios));
  EXPECT_DOUBLE_EQ(support::ScreenDriver::frameInWindow(items).maxX(), search.minX());
  // Names the picture a button shows in its normal state: one of the two assets, "another picture"
  // for any other image, or "none" when it has no image.
  const auto picture = [](const kit::Button& button) {
    const auto image = button.image(kit::ControlState::normal);
    for (const char* name : {"icon_stack_dark", "grid_dark"})
      if (image && image == kit::Image::named(name))
        return std::string(name);
    return std::string(image ? "another picture" : "none");
  };
  // The expected pictures for each round. The items' deck opens as a grid, so its button shows the
  // stack. One tap on each button swaps both pictures, and the next round's tap swaps them back.
  const std::pair<const char*, const char*> looks[] = {{"icon_stack_dark", "grid_dark"},
                                                       {"grid_dark", "icon_stack_dark"},
                                                       {"icon_stack_dark", "grid_dark"}};
  for (const auto& [itemsPicture, foliosPicture] : looks) {
    for (const auto* button : {&items, &folios})
      EXPECT_EQ(button->title(kit::ControlState::normal).value_or(""), "")
          << "a word beside " << picture(*button);
    EXPECT_EQ(picture(items), itemsPicture);
    EXPECT_EQ(picture(folios), foliosPicture);
    // One tap on each button per round, so each round's expected pair is the previous pair
    // swapped.
    screen->viewStyleButtonTapped(*screen->itemViewStyleButton());
    screen->viewStyleButtonTapped(*screen->folioViewStyleButton());
  }
}

// The window paints a pushed screen at once, while the push still runs: its first frame shows
// the items' page with its tab marked and its own style button, as it stays, with no other
// style button fading out and its own not fading in.
TEST_F(FavoritesVCTest, TheFirstFramePaintedIsTheScreensSettledState) {
  auto screen = std::make_shared<FavoritesVC>();
  // An animated push followed by one layout pass, so what is checked here is the first painted
  // frame, before the push completes.
  navigation().pushViewController(screen, true);
  window().layoutIfNeeded();
  ASSERT_TRUE(screen->view()->window());
  // Describes the painted state as one string. It gives the marked tab's title, the page offset
  // and whether the items' deck exists. Each style button is named as "fading" while its
  // presentation still moves, as "faint" with alpha between 0 and 1, and is left out when hidden
  // or at alpha 0.
  const auto painted = [&] {
    const double now = kit::MainQueue::main().now();
    const auto tab = screen->tabBarView()->selectedTabBarButton();
    std::string shown =
        std::string("tab ") + (tab ? tab->currentTitle().value_or("") : std::string("none")) +
        ", page at " +
        std::to_string(static_cast<int>(screen->pageScrollView()->contentOffset().x));
    for (const auto& [name, button] :
         {std::pair{"items' button", screen->itemViewStyleButton()},
          std::pair{"lookbooks' button", screen->folioViewStyleButton()}}) {
      const double alpha = button->isHidden() ? 0 : button->presentation(now).alpha;
      if (button->presentationMoves(now))
        shown += std::string(", ") + name + " fading";
      else if (alpha == 1)
        shown += std::string(", ") + name;
      else if (alpha != 0)
        shown += std::string(", ") + name + " faint";
    }
    return shown + (screen->itemDazzoableView() ? ", items' deck" : "");
  };
  // The same string before and after settling: nothing changes once the push ends.
  EXPECT_EQ(painted(), "tab ITEMS, page at 375, items' button, items' deck");
  settle();
  this->screen().wait(0.5);
  EXPECT_EQ(painted(), "tab ITEMS, page at 375, items' button, items' deck");
}

// The page in view shows its own style button, and only that, however it was reached: by a tab,
// by a drag, or by a tap on the tab of the page a drag brought.
TEST_F(FavoritesVCTest, ThePageInViewShowsItsOwnStyleButtonHoweverReached) {
  auto screen = push(std::make_shared<FavoritesVC>());
  auto& pages = *screen->pageScrollView();
  auto& tabs = *screen->tabBarView();
  // One scripted step: how it is done, the action, and which style button should then be the only
  // one showing.
  struct Step {
    const char* how;
    std::function<void()> act;
    const char* button;
  };
  // A negative dx moves to the page on the right and a positive one to the page on the left. From
  // the items, -300 reaches the lookbooks and 300 the designers.
  const auto drag = [&](double dx) {
    this->screen().drag(pages, {dx, 0});
    settle();
  };
  // Steps run in order and each starts on the page the one before left. Removing or reordering a
  // step changes where the next drag lands.
  const Step steps[] = {
      {"opened", [] {}, "items"},
      {"dragged to the lookbooks", [&] { drag(-300); }, "lookbooks"},
      {"LOOKBOOKS tapped on its own page", [&] { this->screen().tap(*tabs.button(2)); },
       "lookbooks"},
      {"dragged back to the items", [&] { drag(300); }, "items"},
      {"dragged to the designers", [&] { drag(300); }, "none"},
      {"LOOKBOOKS tapped", [&] { this->screen().tap(*tabs.button(2)); }, "lookbooks"},
      {"ITEMS tapped", [&] { this->screen().tap(*tabs.button(1)); }, "items"},
      {"DESIGNERS tapped", [&] { this->screen().tap(*tabs.button(0)); }, "none"},
      {"dragged to the items", [&] { drag(-300); }, "items"},
  };
  for (const auto& step : steps) {
    step.act();
    settle();
    this->screen().wait(0.5);
    const bool items =
        this->screen().exists(By::identifier(FavoritesVC::kItemViewStyleButtonIdentifier));
    const bool folios =
        this->screen().exists(By::identifier(FavoritesVC::kFolioViewStyleButtonIdentifier));
    // Folds the two checks into one word to compare with the step's expectation; "both" never
    // matches.
    const std::string shown = items && folios ? "both"
                              : items         ? "items"
                              : folios        ? "lookbooks"
                                              : "none";
    EXPECT_EQ(shown, step.button) << step.how << " (page at " << pages.contentOffset().x << ")";
  }
}

}  // namespace

namespace {

// A fixture of its own, over the same environment, for a screen released while its requests are
// still out.
class FavoritesLateReplyTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
};

TEST_F(FavoritesLateReplyTest, RepliesAfterTheScreenIsGoneReachNobody) {
  signIn();
  HeldReply designers(favoritesDesigners());
  HeldReply items(favoritesItems(2));
  server().reply("/apis/getFavoriteDesigners", designers.handler());
  server().reply("/apis/getFavoriteItems", items.handler());
  // Held only weakly, so the navigation stack is the screen's last owner.
  std::weak_ptr<FavoritesVC> favorites = push(std::make_shared<FavoritesVC>());
  // Both requests are sent and held before the screen is left.
  ASSERT_TRUE(server().waitForRequests(2));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(favorites));
  // The screen logged its disposal exactly once.
  EXPECT_EQ(logged("FavoritesVC", "dispose"), 1);
  // The replies come only now. Running the queue for a second delivers them with no screen left to
  // reach, and the test passes if that touches nothing.
  designers.release();
  items.release();
  queue().runFor(1);
}

}  // namespace

namespace {

// Opened from the side menu, the screen lies in a bar-less stack presented over the drawer, not
// in the drawer: the search opens over the screen itself and the menu button leads back to the
// menu beneath.
class FavoritesFromMenuTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Signs in, answers both lists, and presents a fresh FavoritesVC in its own navigation
  // controller with the bar hidden and full-screen style. It returns the screen, which the
  // presented stack keeps alive.
  std::shared_ptr<FavoritesVC> favoritesOverTheDrawer() {
    signIn();
    server().reply("/apis/getFavoriteDesigners", favoritesDesigners());
    server().reply("/apis/getFavoriteItems", favoritesItems(2));
    auto favorites = std::make_shared<FavoritesVC>();
    auto stack = std::make_shared<kit::NavigationController>(favorites);
    stack->setNavigationBarHidden(true, false);
    stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    present(stack);
    return favorites;
  }
};

TEST_F(FavoritesFromMenuTest, TheSearchOpensOverTheScreenAndTheMenuButtonLeadsBack) {
  int searches = 0;
  // Replaces the search factory to count its calls and to check that the tab bar is not asked to
  // hide.
  tavlin::Screens::shared().makeGlobalSearchVC = [&](bool hideTabbarView) {
    ++searches;
    EXPECT_FALSE(hideTabbarView);
    return std::make_shared<kit::ViewController>();
  };
  auto favorites = favoritesOverTheDrawer();
  screen().tap(By::identifier(FavoritesVC::kSearchButtonIdentifier));
  settle();
  EXPECT_EQ(searches, 1);
  auto stack =
      std::dynamic_pointer_cast<kit::NavigationController>(favorites->presentedViewController());
  ASSERT_TRUE(stack);
  EXPECT_TRUE(stack->isNavigationBarHidden());
  EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
  favorites->dismiss(false);
  settle();

  // Only a weak handle stays, so the release below can be seen.
  std::weak_ptr<FavoritesVC> gone = favorites;
  favorites.reset();
  // The menu button dismisses the whole presented stack, and with it the screen's last owner.
  screen().tap(By::identifier(FavoritesVC::kMenuButtonIdentifier));
  settle();
  EXPECT_FALSE(navigation().presentedViewController());
  EXPECT_TRUE(released(gone));
}

}  // namespace
