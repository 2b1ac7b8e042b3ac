#include "src/shop/DesignerVC.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/Rooms.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/ShopAssets.hpp"
#include "src/ui/RoundedButton.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::DesignerVC;

constexpr char kDesignerItemsPath[] = "/apis/getItemsByCollection";

json designerItems(int count) {
  json data = json::array();
  for (int i = 0; i < count; ++i)
    data.push_back({{"item_id", "i-" + std::to_string(i)}, {"title", "Coat " + std::to_string(i)}});
  return {{"status", "success"}, {"data", data}, {"total_items", count}};
}

std::shared_ptr<tavlin::Designer> pageDesigner() {
  auto designer = tavlin::Designer::make("d-1", "maisonorre");
  designer->fullName = "Maison Orre";
  designer->mainURL = "https://orre.example";
  designer->location = "https://not-a-link.example";
  designer->bio = "Linen & <b>wool</b>";
  designer->igURL = "https://instagram.com/SomeBrand/";
  designer->twitterURL = "";
  designer->tiktokURL = "tiktok.com/orre";
  return designer;
}

// The captions (the name and other lines, and the heart) of the grid's cells in view, in the
// window, and the cells' pictures.
struct GridParts {
  std::vector<std::pair<std::string, kit::Rect>> captions;
  std::vector<kit::Rect> pictures;
  // Each cell's part under its picture, where its captions stand.
  std::vector<kit::Rect> captionBands;
};

GridParts gridParts(tavlin::DazzoableView& deck) {
  GridParts parts;
  for (const auto& shown : deck.collectionView()->visibleCells()) {
    auto cell = std::dynamic_pointer_cast<tavlin::ClothItemCollectionCell>(shown);
    if (!cell)
      continue;
    parts.pictures.push_back(support::ScreenDriver::frameInWindow(*cell->clothItemContainer()));
    const kit::Rect whole = support::ScreenDriver::frameInWindow(*cell);
    parts.captionBands.push_back({whole.minX(), parts.pictures.back().maxY(), whole.width(),
                                  whole.maxY() - parts.pictures.back().maxY()});
    for (const auto& label : {cell->titleLabel(), cell->subtitleLabel0(), cell->subtitleLabel1()})
      if (!label->isHidden() && !label->text().empty())
        parts.captions.emplace_back(label->text(), support::ScreenDriver::frameInWindow(*label));
    parts.captions.emplace_back("heart",
                                support::ScreenDriver::frameInWindow(*cell->favoriteButton()));
  }
  return parts;
}

// Where `view` is drawn in the window at `time`: its presentation within its superviews'.
kit::Rect drawnInWindow(const kit::View& view, double time) {
  kit::Rect drawn = view.presentation(time).bounds;
  std::shared_ptr<kit::View> superview;
  for (const kit::View* at = &view; (superview = at->superview()); at = superview.get()) {
    const kit::ViewPresentation shown = at->presentation(time);
    drawn = drawn.offsetBy(shown.center.x - shown.bounds.width() / 2 - shown.bounds.minX(),
                           shown.center.y - shown.bounds.height() / 2 - shown.bounds.minY());
  }
  return drawn;
}

// The names and hearts of the grid's cells that the swipe button covers as drawn at `time`
// (only their parts the grid shows), or none.
std::vector<std::string> captionsUnderSwipe(DesignerVC& page, double time) {
  auto& grid = *page.dazzoableView()->collectionView();
  const kit::Rect shown = drawnInWindow(grid, time);
  const kit::Rect disc = drawnInWindow(*page.btnSwipeTheEdit(), time);
  std::vector<std::string> covered;
  for (const auto& view : grid.subviews()) {
    auto cell = std::dynamic_pointer_cast<tavlin::ClothItemCollectionCell>(view);
    if (!cell || cell->isHidden())
      continue;
    std::vector<std::pair<std::string, const kit::View*>> parts{
        {"a heart", cell->favoriteButton().get()}};
    for (const auto& label : {cell->titleLabel(), cell->subtitleLabel0(), cell->subtitleLabel1()})
      if (!label->isHidden() && !label->text().empty())
        parts.emplace_back(label->text(), label.get());
    for (const auto& [name, part] : parts) {
      const auto visible = drawnInWindow(*part, time).intersection(shown);
      if (visible && visible->intersects(disc))
        covered.push_back(name);
    }
  }
  return covered;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

class DesignerVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerShopAssets();
    // The item collection screen opens through the register of screens.
    tavlin::registerDiscoveryScreens();
  }
  std::shared_ptr<DesignerVC> designerPageShown(const json& items = designerItems(3)) {
    server().reply(kDesignerItemsPath, items);
    auto page = push(std::make_shared<DesignerVC>(pageDesigner()));
    waitFor([&] { return page->dazzoableView() != nullptr; });
    return page;
  }
  // Runs the frames of the next `seconds`, and in each the swipe button covers no name or heart
  // of the grid, which shows its items.
  void expectSwipeOffCaptionsEveryFrame(DesignerVC& page, double seconds) {
    constexpr double frame = 1.0 / 60;
    auto& grid = *page.dazzoableView()->collectionView();
    for (double t = 0; t < seconds; t += frame) {
      const double now = queue().now();
      const auto covered = captionsUnderSwipe(page, now);
      ASSERT_TRUE(covered.empty())
          << "at " << t << " s the swipe button lies on " << joined(covered);
      // The grid shows its items all the while.
      const kit::Rect shown = drawnInWindow(grid, now);
      const auto& cells = grid.subviews();
      ASSERT_TRUE(
          std::any_of(cells.begin(), cells.end(),
                      [&](const auto& cell) {
                        return dynamic_cast<const tavlin::ClothItemCollectionCell*>(cell.get()) &&
                               !cell->isHidden() && drawnInWindow(*cell, now).intersects(shown);
                      }))
          << "at " << t << " s the grid shows none of its items";
      queue().runFor(frame);
    }
  }
  std::vector<std::string> designerPageRows(DesignerVC& page) {
    std::vector<std::string> rows;
    auto& table = *page.infoTableView();
    for (int row = 0; row < page.numberOfRowsInSection(table, 0); ++row) {
      auto cell =
          std::dynamic_pointer_cast<tavlin::UserInfoCell>(page.cellForRowAt(table, {0, row}));
      rows.push_back(cell ? cell->shownText() : "<plain>");
    }
    return rows;
  }
};

TEST_F(DesignerVCTest, ThePageShowsTheDesignerItsRowsAndItsItemsGrid) {
  auto page = designerPageShown();
  const auto request = server().requests().front();
  EXPECT_EQ(request.path, kDesignerItemsPath);
  EXPECT_EQ(request.json()["designer_id"], "d-1");
  EXPECT_EQ(page->designerNameLabel()->text(), "Maison Orre");
  EXPECT_EQ(page->usernameLabel()->text(), "@maisonorre");
  EXPECT_EQ(page->followButton()->currentTitle(), "FOLLOW");
  EXPECT_EQ(page->dazzoableView()->viewStyle, tavlin::DazzoableView::ViewStyle::collectionView);
  EXPECT_EQ(page->dazzoableView()->collectionView()->numberOfItemsInSection(0), 3);
  // The page opens on the items.
  EXPECT_DOUBLE_EQ(page->pageScrollView()->contentOffset().x, 375);

  // Website, place and about text always; social rows only for links given. The designer's words
  // are shown as text, markup included.
  EXPECT_EQ(designerPageRows(*page),
            (std::vector<std::string>{"https://orre.example", "https://not-a-link.example",
                                      "Linen & <b>wool</b>", "@somebrand", "@tiktok.com"}));
}

// The header's boxes are one look and one width, following or not, and sit side by side; the
// name stands on the back chevron's line, between it and the search button.
TEST_F(DesignerVCTest, TheHeadersFollowAndRoomsAreOneLookAndTheNameSitsOnTheChevronsLine) {
  auto page = designerPageShown();
  const auto frame = [](const kit::View& view) {
    return view.convertRectTo(view.bounds(), nullptr);
  };
  const auto rooms = std::dynamic_pointer_cast<tavlin::RoundedButton>(
      screen().find(By::identifier(DesignerVC::kRoomsIdentifier)));
  ASSERT_NE(rooms, nullptr);
  for (const bool following : {false, true}) {
    SCOPED_TRACE(following ? "following" : "not following");
    auto changed = tavlin::Designer::make("d-1", "maisonorre");
    changed->isFollowing = following;
    kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didUpdateFollowDesigner,
                                                  nullptr,
                                                  {{tavlin::UserInfoKey::kDesigner, changed}});
    settle();
    const auto& follow = *page->followButton();
    EXPECT_EQ(follow.currentTitle(), following ? "FOLLOWING" : "FOLLOW");
    EXPECT_EQ(frame(follow).size, frame(*rooms).size);
    EXPECT_EQ(frame(follow).minY(), frame(*rooms).minY());
    EXPECT_LE(frame(follow).maxX(), frame(*rooms).minX());
    EXPECT_EQ(follow.backgroundColor(), rooms->backgroundColor());
    EXPECT_EQ(follow.layer().borderColor, rooms->layer().borderColor);
    EXPECT_EQ(follow.layer().borderWidth, rooms->layer().borderWidth);
    EXPECT_GT(follow.layer().borderWidth, 0);
    EXPECT_EQ(follow.layer().cornerRadius, rooms->layer().cornerRadius);
    EXPECT_EQ(follow.titleLabel()->font(), rooms->titleLabel()->font());
    EXPECT_EQ(follow.titleColor(kit::ControlState::normal),
              rooms->titleColor(kit::ControlState::normal));
  }
  const kit::Rect back = frame(*screen().find(By::identifier(DesignerVC::kBackIdentifier)));
  const kit::Rect search = frame(*screen().find(By::identifier(DesignerVC::kSearchIdentifier)));
  const kit::Rect name = frame(*page->designerNameLabel());
  EXPECT_DOUBLE_EQ(name.midY(), back.midY());
  EXPECT_GE(name.minX(), back.maxX());
  EXPECT_LE(name.maxX(), search.minX());
  EXPECT_FALSE(page->designerNameLabel()->textLayout().isTruncated());
  // Centred over the user name and the two boxes under it.
  EXPECT_DOUBLE_EQ(name.midX(), frame(*page->usernameLabel()).midX());
  EXPECT_DOUBLE_EQ(name.midX(), (frame(*page->followButton()).minX() + frame(*rooms).maxX()) / 2);
}

TEST_F(DesignerVCTest, TheRoomsButtonOpensTheDesignersRoomsInAStackOfTheirOwn) {
  auto page = designerPageShown();
  server().reply("/apis/rooms",
                 json{{"status", "success"}, {"data", {{{"room_id", "r-1"}, {"title", "Loft"}}}}});
  screen().tap(By::identifier(DesignerVC::kRoomsIdentifier));
  settle();
  auto stack =
      std::dynamic_pointer_cast<kit::NavigationController>(page->presentedViewController());
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
  auto rooms = std::dynamic_pointer_cast<tavlin::DesignerRoomVC>(stack->viewControllers().front());
  ASSERT_TRUE(rooms && rooms->designerRoom);
  EXPECT_EQ(rooms->designerRoom->room_designer_id, "d-1");
  EXPECT_EQ(rooms->designerRoom->name, "Maison Orre");
  waitFor([&] { return rooms->roomsList().size() == 1; });
  EXPECT_EQ(server().requests().back().json()["room_designer_id"], "d-1");
  EXPECT_EQ(navigation().topViewController(), page) << "the page's own stack is untouched";

  screen().tap(By::identifier(tavlin::DesignerRoomVC::kBackIdentifier));
  settle();
  EXPECT_FALSE(page->presentedViewController());
}

TEST_F(DesignerVCTest, SocialLinksShowAsTheirProfileName) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
      {"https://instagram.com/SomeBrand/", "@somebrand"},
      {"https://www.Facebook.com/pages/Orre?ref=1", "@pages"},
      {"https://instagram.com/", "https://instagram.com/"},
      {"instagram.com/somebrand", "@instagram.com"},
      {"https://orre.example/About", "https://orre.example/About"},
      {"fb.com/with space", "fb.com/with space"},
      // An address the app will not open is never shown as a profile it could lead to.
      {"https://ann@instagram.com/ann", "https://ann@instagram.com/ann"},
      {"instagram.com@evil.example/ann", "instagram.com@evil.example/ann"},
      {"https://instagram.com@evil.example/ann", "https://instagram.com@evil.example/ann"},
      {"tiktok.com:orre", "tiktok.com:orre"},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(DesignerVC::displayText(text), shown) << text.value_or("<none>");
}

TEST_F(DesignerVCTest, OnlyTheWebsiteAndSocialRowsOpenAndOnlyAsWebAddresses) {
  support::BrowserOpener opener;
  auto page = designerPageShown();
  screen().tap(By::identifier("DesignerVC.tab.PROFILE"));
  settle();
  auto& table = *page->infoTableView();
  // The place and the about text ask nothing.
  for (int row : {1, 2}) {
    driver().tapRow(table, {0, row});
    settle();
    EXPECT_EQ(driver().topMostPresented(), window().rootViewController()) << row;
  }
  const std::pair<int, const char*> links[] = {{0, "https://orre.example"},
                                               {3, "https://instagram.com/SomeBrand/"},
                                               {4, "https://tiktok.com/orre"}};
  for (const auto& [row, address] : links) {
    SCOPED_TRACE(row);
    opener.clear();
    support::expectOpensOnlyOnYes(
        driver(), opener,
        [&, row = row] {
          driver().tapRow(table, {0, row});
        },
        address);
  }
}

// The website and a social row's link leave as every link of the app does: bare or in capitals
// alike, never one with a user name before its host, and a tap on one that cannot says why.
TEST_F(DesignerVCTest, TheWebsiteAndASocialRowOpenTheirLinkByTheOneRule) {
  server().reply(kDesignerItemsPath, designerItems(0));
  support::BrowserOpener opener;
  for (const int row : {0, 3}) {
    SCOPED_TRACE(row == 0 ? "website" : "social");
    support::expectLinksLeaveByTheOneRule(
        driver(), opener,
        [&](const std::string& link) {
          auto designer = tavlin::Designer::make("d-3", "atelier");
          (row == 0 ? designer->mainURL : designer->igURL) = link;
          auto page = push(std::make_shared<DesignerVC>(designer));
          screen().tap(By::identifier("DesignerVC.tab.PROFILE"));
          settle();
          driver().tapRow(*page->infoTableView(), {0, row});
        },
        support::Refusal::saysWhy);
  }
}

TEST_F(DesignerVCTest, AWebsiteWithBlanksOfAnyKindAroundItOpensWithoutThem) {
  server().reply(kDesignerItemsPath, designerItems(0));
  auto designer = tavlin::Designer::make("d-2", "atelier");
  designer->mainURL = "\u00A0https://atelier.example\u2003\n";
  auto page = push(std::make_shared<DesignerVC>(designer));
  screen().tap(By::identifier("DesignerVC.tab.PROFILE"));
  settle();
  support::BrowserOpener opener;
  driver().tapRow(*page->infoTableView(), {0, 0});
  settle();
  driver().tapAlertAction("Yes");
  EXPECT_EQ(opener.addresses(), (std::vector<std::string>{"https://atelier.example"}));
}

TEST_F(DesignerVCTest, TheCurrentTabTogglesTheDetailAndFlicksMoveIt) {
  auto page = designerPageShown();
  auto items = page->tabBarButtons()[1];
  ASSERT_EQ(page->tabBarIndex(), 1);
  EXPECT_EQ(page->selectedTabBarButton(), items);

  const double expanded = tavlin::statusBarHeight + DesignerVC::kExpandedOffset;
  page->tabBarButtonTapped(*items);
  EXPECT_DOUBLE_EQ(page->tabBarTop(), expanded);
  queue().runFor(1);
  EXPECT_DOUBLE_EQ(page->pageScrollView()->frame().origin.y, expanded + DesignerVC::kTabBarHeight);
  page->tabBarButtonTapped(*items);
  EXPECT_DOUBLE_EQ(page->tabBarTop(), DesignerVC::kCollapsedTop);

  struct Flick {
    double velocity, offsetY;
    bool expandedBefore, expandedAfter;
  };
  const Flick flicks[] = {
      {-1001, 0, false, true}, {-1000, 0, false, false}, {1001, -11, true, false},
      {1001, -10, true, true}, {999, -50, true, true},
  };
  for (const auto& f : flicks) {
    page->expandDetailView(f.expandedBefore);
    page->applyFlick(f.velocity, f.offsetY);
    EXPECT_EQ(page->isDetailExpanded(), f.expandedAfter) << f.velocity << " " << f.offsetY;
  }
}

// With the detail moved away, the tab bar covers the whole header below the name's line: no part
// of the user name, nor of the buttons, shows cut above it.
TEST_F(DesignerVCTest, TheExpandedTabBarLeavesNoHeaderTextCutAboveIt) {
  auto page = designerPageShown();
  page->expandDetailView(true);
  queue().runFor(1);
  window().layoutIfNeeded();
  const double barTop = support::ScreenDriver::frameInWindow(*page->tabBarView()).minY();
  for (const kit::View* part : {static_cast<kit::View*>(page->usernameLabel().get()),
                                static_cast<kit::View*>(page->followButton().get())}) {
    const kit::Rect frame = support::ScreenDriver::frameInWindow(*part);
    EXPECT_GE(frame.minY(), barTop) << part->accessibilityIdentifier;
  }
}

// The items' grid runs to the tab bar, or to the window's foot where there is none (a designer
// opened from an offer), with the swipe button floating over its lower right corner, a disc a
// finger can hit that takes the touches there. Wherever the grid comes to rest, the button rests
// in its corner unless a caption (name, price or heart) would lie under it there; then higher, on
// a picture. The grid's end leaves room for the corner alone: its last row stops above the button
// in its corner at the top of its bounce, no higher. So with the detail shown or moved away.
TEST_F(DesignerVCTest, TheSwipeButtonRestsClearOfCaptionsWhereverTheGridStopsAndTheGridEndsAtIt) {
  for (const bool inTabs : {false, true}) {
    SCOPED_TRACE(inTabs ? "in the tab bar" : "without a tab bar");
    server().reply(kDesignerItemsPath, designerItems(11));
    auto page = std::make_shared<DesignerVC>(pageDesigner());
    std::shared_ptr<kit::TabBarController> tabs;
    if (inTabs) {
      auto stack =
          std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
      tabs = std::make_shared<kit::TabBarController>();
      tabs->setViewControllers({stack, std::make_shared<kit::ViewController>()}, false);
      present(tabs);
      stack->pushViewController(page, true);
      settle();
    } else {
      push(page);
    }
    waitFor([&] { return page->dazzoableView() != nullptr; });
    window().layoutIfNeeded();
    const double foot = inTabs ? support::ScreenDriver::frameInWindow(*tabs->tabBar()).minY()
                               : support::ScreenDriver::frameInWindow(*page->view()).maxY() -
                                     page->view()->safeAreaInsets().bottom;
    ASSERT_LT(foot, window().bounds().height() - (inTabs ? 40 : 1));
    const auto& swipeButton = *page->btnSwipeTheEdit();
    auto& collection = *page->dazzoableView()->collectionView();
    // Where the button rests now, in the window.
    const auto rest = [&] {
      const kit::Rect frame = page->btnSwipeFrame().value_or(kit::Rect());
      return page->view()->convertRectTo(frame, nullptr);
    };
    for (const bool expanded : {false, true, false}) {
      SCOPED_TRACE(expanded ? "detail moved away" : "detail shown");
      page->expandDetailView(expanded);
      queue().runFor(1);
      window().layoutIfNeeded();
      const kit::Rect grid = support::ScreenDriver::frameInWindow(*page->dazzoableView());
      EXPECT_DOUBLE_EQ(grid.maxY(),
                       inTabs ? foot : support::ScreenDriver::frameInWindow(*page->view()).maxY())
          << "a blank band below the grid";
      // The button's place in the corner: its margin above the foot, as far from the right side.
      const kit::Rect corner{grid.maxX() - DesignerVC::kSwipeMargin - DesignerVC::kSwipeSide,
                             foot - DesignerVC::kSwipeMargin - DesignerVC::kSwipeSide,
                             DesignerVC::kSwipeSide, DesignerVC::kSwipeSide};
      const auto reachOf = [](const kit::Rect& at) {
        return kit::Rect{at.minX(), at.minY() - DesignerVC::kSwipeBounce, at.width(),
                         at.height() + DesignerVC::kSwipeBounce};
      };
      bool raisedSomewhere = false;
      bool cornerSomewhere = false;
      // The grid stopped at every stretch of its length, from its top to its end.
      const double top = collection.minimumContentOffset().y;
      const double end = collection.maximumContentOffset().y;
      for (double y = top;; y = std::min(end, y + 23)) {
        SCOPED_TRACE("grid at " + std::to_string(y));
        collection.setContentOffset({0, y});
        // Every frame from the stop on, not only once it has settled.
        expectSwipeOffCaptionsEveryFrame(*page, 0.6);
        if (HasFatalFailure())
          return;
        queue().runFor(1);
        window().layoutIfNeeded();
        const kit::Rect at = rest();
        const GridParts under = gridParts(*page->dazzoableView());
        const auto onCaption = [&](const kit::Rect& reach) {
          return std::any_of(under.captions.begin(), under.captions.end(),
                             [&](const auto& caption) { return caption.second.intersects(reach); });
        };
        EXPECT_FALSE(swipeButton.isHidden());
        EXPECT_DOUBLE_EQ(at.maxX(), corner.maxX());
        ASSERT_FALSE(onCaption(reachOf(at))) << "the swipe button rests on a caption";
        if (at.minY() < corner.minY() - 0.5) {
          raisedSomewhere = true;
          ASSERT_TRUE(
              std::any_of(under.captionBands.begin(), under.captionBands.end(),
                          [&](const kit::Rect& band) { return band.intersects(reachOf(corner)); }))
              << "raised over a free corner";
          ASSERT_TRUE(std::any_of(under.pictures.begin(), under.pictures.end(),
                                  [&](const kit::Rect& p) { return p.contains(reachOf(at)); }))
              << "the raised swipe button rests on no picture";
          EXPECT_GT(at.minY() - DesignerVC::kSwipeBounce, grid.minY());
        } else {
          cornerSomewhere = true;
          EXPECT_DOUBLE_EQ(at.minY(), corner.minY());
        }
        // Drawn where it rests, bouncing from there, and a touch on it reaches it.
        const kit::Rect drawn = support::ScreenDriver::frameInWindow(swipeButton);
        EXPECT_DOUBLE_EQ(drawn.minY(), at.minY() - DesignerVC::kSwipeBounce);
        const auto hit = window().hitTest(drawn.center());
        EXPECT_TRUE(hit && (hit.get() == &swipeButton || hit->isDescendantOf(swipeButton)))
            << "a touch on the swipe button goes to "
            << (hit ? hit->kindName() + " " + hit->accessibilityIdentifier : "nothing");
        if (y >= end)
          break;
      }
      EXPECT_TRUE(raisedSomewhere && cornerSomewhere)
          << "the walk never met a caption under the corner, or never a free corner";

      // At its end (reached by the wheel) the last row stands whole above the button in its
      // corner, with no more room below it than the corner needs.
      collection.setContentOffset({0, top});
      queue().runFor(1);
      screen().wheel(collection, {0, 60});
      queue().runFor(1);
      window().layoutIfNeeded();
      ASSERT_DOUBLE_EQ(collection.contentOffset().y, end);
      EXPECT_EQ(rest(), corner) << "the swipe button stays raised at the grid's end";
      const double needed = DesignerVC::kSwipeMargin + DesignerVC::kSwipeSide +
                            DesignerVC::kSwipeBounce + DesignerVC::kSwipeGap +
                            tavlin::DazzoableView::kGridSpacing;
      for (const int item : {9, 10}) {
        const auto cell = collection.cellForItem(kit::IndexPath::forItem(item, 0));
        ASSERT_TRUE(cell) << item;
        const double bottom = support::ScreenDriver::frameInWindow(*cell).maxY();
        if (item == 10) {
          EXPECT_NEAR(bottom, foot - needed, 0.5) << "the grid ends higher than the corner needs";
        }
        EXPECT_LE(bottom, corner.minY() - DesignerVC::kSwipeBounce - DesignerVC::kSwipeGap + 0.5)
            << "item " << item << " stays under the swipe button";
      }
      collection.setContentOffset({0, top});
      queue().runFor(1);
    }
  }
}

// Where a finger lets the grid go, the swipe button goes straight to its place where the grid comes
// to rest: in no frame from the lift on does it lie on a name or a heart, also where a fast flick
// moves the header. So too from a turn of the wheel on, though the wheel holds the grid a moment
// longer. A flick to the end leaves the grid at its end (never past it, whatever the
// header's motion does to the grid's height) with its last row above the button all the while.
TEST_F(DesignerVCTest, TheSwipeButtonGoesStraightToWhereALetGoGridStops) {
  struct Gesture {
    const char* what;
    double drag = 0;
    double velocity = 0;    // of the finger as it lifts, points per second
    bool expanded = false;  // the detail moved away after it
    bool toEnd = false;
    double notches = 0;  // a turn of the wheel instead, this many notches towards the end
  };
  const Gesture gestures[] = {
      // The wheel's grid stands where its turn puts it, at once; past its top it springs back
      // when the wheel rests.
      {.what = "a turn of the wheel", .notches = 1},
      {.what = "a turn of the wheel by two notches", .notches = 2},
      {.what = "a turn of the wheel back past the top", .notches = -4},
      {"a fast flick to the end, which moves the header away", -250, -3000, true, true},
      {"a drag let go at rest", 180, 0, true, false},
      {"a flick", 200, 800, true, false},
      {"a flick back up, too slow to move the header", -150, -800, true, false},
      {.what = "a turn of the wheel back, the header away", .expanded = true, .notches = -2},
  };
  auto page = designerPageShown(designerItems(11));
  window().layoutIfNeeded();
  auto& collection = *page->dazzoableView()->collectionView();
  for (const auto& gesture : gestures) {
    SCOPED_TRACE(gesture.what);
    queue().runFor(1);
    const kit::Rect grid = support::ScreenDriver::frameInWindow(collection);
    if (gesture.notches != 0)
      screen().wheel(collection, gesture.notches);
    else
      screen().dragFrom({grid.minX() + grid.width() / 4, grid.midY()}, {0, gesture.drag},
                        {0, gesture.velocity});
    expectSwipeOffCaptionsEveryFrame(*page, 0.6);
    if (HasFatalFailure())
      return;
    EXPECT_EQ(page->isDetailExpanded(), gesture.expanded);
    EXPECT_GE(collection.contentOffset().y, collection.minimumContentOffset().y);
    EXPECT_LE(collection.contentOffset().y, collection.maximumContentOffset().y + 1e-6)
        << "the grid rests past its end";
    if (gesture.toEnd) {
      EXPECT_DOUBLE_EQ(collection.contentOffset().y, collection.maximumContentOffset().y);
    }
  }
}

// The wheel moves the grid a notch at a time, putting it where it stands at once, and any notch
// may be the last: at each, the swipe button lies on no name or heart, and it stays where it is
// while nothing lies under it there, never hopping along with the notches.
TEST_F(DesignerVCTest, AtEachNotchOfTheWheelTheSwipeButtonMovesOnlyOffACaption) {
  auto page = designerPageShown(designerItems(11));
  window().layoutIfNeeded();
  auto& collection = *page->dazzoableView()->collectionView();
  const kit::Rect grid = support::ScreenDriver::frameInWindow(collection);
  const auto rest = [&] {
    return page->view()->convertRectTo(page->btnSwipeFrame().value_or(kit::Rect()), nullptr);
  };
  // The name or heart, in view, that the button at `at` covers over its bounce, if any.
  const auto captionUnder = [&](const kit::Rect& at) -> std::string {
    const kit::Rect reach{at.minX(), at.minY() - DesignerVC::kSwipeBounce, at.width(),
                          at.height() + DesignerVC::kSwipeBounce};
    for (const auto& [name, frame] : gridParts(*page->dazzoableView()).captions)
      if (const auto visible = frame.intersection(grid); visible && visible->intersects(reach))
        return name;
    return "";
  };
  int moved = 0;
  int stayed = 0;
  // Down notch by notch past the end, then back up past the top, all in one scroll each way.
  for (const double notch : {1.0, -1.0}) {
    for (int turn = 0; turn < 36; ++turn) {
      SCOPED_TRACE("notch " + std::to_string(turn) + (notch > 0 ? " down" : " up") + ", grid at " +
                   std::to_string(collection.contentOffset().y));
      const kit::Rect before = rest();
      screen().wheel(collection, notch);
      window().layoutIfNeeded();
      ASSERT_TRUE(collection.isWheelScrolling());
      const kit::Rect after = rest();
      ASSERT_EQ(captionUnder(after), "") << "the swipe button lies on a caption";
      if (captionUnder(before).empty()) {
        EXPECT_EQ(after, before) << "the swipe button moved from a clear place";
        ++stayed;
      } else {
        ++moved;
      }
      queue().runFor(0.05);
    }
    queue().runFor(1);
  }
  EXPECT_GT(moved, 0) << "no notch brought a caption under the swipe button";
  EXPECT_GT(stayed, 0);
}

// The swipe button belongs to the items' page: it shows while that page is in view, however the
// person got there, and never over the profile.
TEST_F(DesignerVCTest, TheSwipeButtonShowsExactlyWhileTheItemsPageIsInView) {
  auto page = designerPageShown();
  auto& pages = *page->pageScrollView();
  const auto& swipeButton = *page->btnSwipeTheEdit();
  const auto itemsInView = [&] { return pages.contentOffset().x == pages.frame().width(); };
  // Where the button is painted over the next second: shown, it bounces.
  const auto paintedRise = [&] {
    const double now = kit::MainQueue::main().now();
    double low = 1e9;
    double high = -1e9;
    for (const double later : {0.1, 0.4, 0.7, 1.0}) {
      const double y = swipeButton.presentation(now + later).center.y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    return high - low;
  };
  const auto expectShownOnItemsOnly = [&](const char* how) {
    settle();
    EXPECT_EQ(swipeButton.isHidden(), !itemsInView())
        << how << ": the button is " << (swipeButton.isHidden() ? "hidden" : "shown") << " on the "
        << (itemsInView() ? "items" : "profile") << " page";
    if (itemsInView()) {
      EXPECT_GT(paintedRise(), 2) << how << ": the button shows without its bounce";
    }
  };
  const auto dragPages = [&](double dx) {
    screen().drag(pages, {dx, 0});
    settle();
  };
  const auto comeBack = [&] {
    navigation().pushViewController(std::make_shared<kit::ViewController>(), false);
    settle();
    navigation().popViewController(false);
  };
  struct Step {
    const char* how;
    std::function<void()> act;
    bool onItems;
  };
  const Step steps[] = {
      {"loaded", [] {}, true},
      {"PROFILE tapped", [&] { screen().tap(By::identifier("DesignerVC.tab.PROFILE")); }, false},
      {"ITEMS tapped", [&] { screen().tap(By::identifier("DesignerVC.tab.ITEMS")); }, true},
      {"dragged to the profile", [&] { dragPages(300); }, false},
      {"back on the page over the profile", comeBack, false},
      {"dragged back to the items", [&] { dragPages(-300); }, true},
      {"PROFILE tapped again", [&] { screen().tap(By::identifier("DesignerVC.tab.PROFILE")); },
       false},
      {"dragged from PROFILE to the items", [&] { dragPages(-300); }, true},
      {"back on the page over the items", comeBack, true},
      {"ITEMS tapped on its own page",
       [&] { screen().tap(By::identifier("DesignerVC.tab.ITEMS")); }, true},
  };
  for (const auto& step : steps) {
    step.act();
    settle();
    ASSERT_EQ(itemsInView(), step.onItems) << step.how << " shows the wrong page";
    expectShownOnItemsOnly(step.how);
  }
}

// The window paints a pushed page at once, while the push still runs: its first frame shows the
// state the page settles in, the items' tab marked over the items' page, turning a spinner there
// while the items are on their way, and the swipe button with the grid it floats over, never
// alone on the empty page before the items come.
TEST_F(DesignerVCTest, TheFirstFramePaintedIsThePagesSettledState) {
  HeldReply items(designerItems(6));
  server().reply(kDesignerItemsPath, items.handler());
  auto page = std::make_shared<DesignerVC>(pageDesigner());
  navigation().pushViewController(page, true);
  window().layoutIfNeeded();
  ASSERT_TRUE(page->view()->window());
  ASSERT_NE(navigation().topViewController(), nullptr);
  const auto painted = [&] {
    const auto tab = page->selectedTabBarButton();
    const auto& indicator = *page->tabBarView()->tabBarIndicator();
    const double now = kit::MainQueue::main().now();
    const kit::Rect mark = indicator.convertRectTo(indicator.bounds(), nullptr);
    std::string shown =
        std::string("tab ") + (tab ? tab->currentTitle().value_or("") : std::string("none"));
    shown += indicator.presentation(now).alpha == 1 ? ", marked" : ", unmarked";
    shown += tab && std::abs(mark.midX() - support::ScreenDriver::frameInWindow(*tab).midX()) < 1
                 ? " under it"
                 : " elsewhere";
    shown +=
        ", page at " + std::to_string(static_cast<int>(page->pageScrollView()->contentOffset().x));
    const auto& swipe = *page->btnSwipeTheEdit();
    shown += swipe.isHidden() || swipe.presentation(now).alpha == 0 ? ", no SWIPE" : ", SWIPE";
    shown += page->dazzoableView() ? " with the grid" : " without a grid";
    const auto& spinner = *page->itemsSpinner();
    const kit::Rect pages = support::ScreenDriver::frameInWindow(*page->pageScrollView());
    const bool spins = spinner.window() && !spinner.isHidden() && spinner.isAnimating() &&
                       pages.contains(support::ScreenDriver::frameInWindow(spinner));
    shown += spins ? ", waiting" : "";
    return shown;
  };
  EXPECT_EQ(painted(), "tab ITEMS, marked under it, page at 375, no SWIPE without a grid, waiting");
  settle();
  EXPECT_EQ(painted(), "tab ITEMS, marked under it, page at 375, no SWIPE without a grid, waiting");
  items.release();
  waitFor([&] { return page->dazzoableView() != nullptr; });
  EXPECT_EQ(painted(), "tab ITEMS, marked under it, page at 375, SWIPE with the grid");
  settle();
  EXPECT_EQ(painted(), "tab ITEMS, marked under it, page at 375, SWIPE with the grid");
}

// A tap on ITEMS moves the detail away and back: the swipe button goes along with the header's
// motion, drawn one small step at a time, never leaping ahead of the grid it rests on.
TEST_F(DesignerVCTest, TheSwipeButtonMovesWithTheHeaderWhenTheDetailComesAndGoes) {
  auto page = designerPageShown(designerItems(10));
  window().layoutIfNeeded();
  const auto& swipe = *page->btnSwipeTheEdit();
  const auto& bar = *page->tabBarView();
  for (const bool expanded : {true, false}) {
    SCOPED_TRACE(expanded ? "detail moved away" : "detail shown");
    const kit::Rect before = page->btnSwipeFrame().value();
    // Where each is drawn frame by frame, from the frame before the tap until the header has long
    // arrived (the bounce moves the button 8 points over a second).
    const double frame = 1.0 / 60;
    double barStep = 0;
    double swipeStep = 0;
    double barWas = bar.presentation(queue().now()).center.y;
    double swipeWas = swipe.presentation(queue().now()).center.y;
    screen().tap(By::identifier("DesignerVC.tab.ITEMS"));
    ASSERT_EQ(page->isDetailExpanded(), expanded);
    const double barFrom = barWas;
    const double swipeFrom = swipeWas;
    const double barTo = bar.center().y;
    const double swipeTo = page->btnSwipeFrame().value().midY();
    ASSERT_GT(std::abs(swipeTo - swipeFrom), 20) << "the detail's motion moves no swipe button";
    // Each frame of the header's way, the button has gone as much of its own way, no more and no
    // less (its bounce starts again once both have arrived).
    double worstLag = 0;
    double worstAt = 0;
    for (double t = 0; t < 0.6; t += frame) {
      queue().runFor(frame);
      const double barNow = bar.presentation(queue().now()).center.y;
      const double swipeNow = swipe.presentation(queue().now()).center.y;
      barStep = std::max(barStep, std::abs(barNow - barWas));
      swipeStep = std::max(swipeStep, std::abs(swipeNow - swipeWas));
      barWas = barNow;
      swipeWas = swipeNow;
      if (t + frame <= DesignerVC::kDetailAnimation + 1e-9) {
        const double lag = std::abs((swipeNow - swipeFrom) / (swipeTo - swipeFrom) -
                                    (barNow - barFrom) / (barTo - barFrom));
        if (lag > worstLag) {
          worstLag = lag;
          worstAt = t + frame;
        }
      }
    }
    EXPECT_LE(worstLag, 0.02) << "at " << worstAt << " s the swipe button has gone "
                              << worstLag * 100 << " % of its way more or less than the header";
    EXPECT_NEAR(std::abs(bar.presentation(queue().now()).center.y -
                         (expanded ? page->tabBarTop() : DesignerVC::kCollapsedTop) -
                         DesignerVC::kTabBarHeight / 2),
                0, 1e-6);
    EXPECT_GT(barStep, 1);
    EXPECT_LE(swipeStep, barStep + 0.5) << "the swipe button leaps from " << before.minY() << " to "
                                        << page->btnSwipeFrame().value().minY();
    queue().runFor(1);
  }
}

// Only the circle the swipe button draws, where its bounce has it, takes touches: at the foot of
// the bounce a click just inside its drawn lower edge opens the items, and clicks just above its
// drawn top and on its square's corner, outside the circle, go to the grid beneath it.
TEST_F(DesignerVCTest, OnlyTheCircleTheSwipeButtonDrawsTakesTouches) {
  auto page = designerPageShown(designerItems(10));
  window().layoutIfNeeded();
  const auto& swipe = *page->btnSwipeTheEdit();
  const auto& grid = *page->dazzoableView();
  // To the foot of its bounce, where it is drawn at its place at rest.
  const kit::Rect rest = page->view()->convertRectTo(page->btnSwipeFrame().value(), nullptr);
  const auto drawnCentre = [&](double later) {
    return swipe.superview()->convertPointTo(swipe.presentation(queue().now() + later).center,
                                             nullptr);
  };
  double foot = 0;
  while (foot < 2.5 && drawnCentre(foot).y < rest.midY() - 0.01)
    foot += 0.001;
  queue().runFor(foot);
  const kit::Point centre = drawnCentre(0);
  ASSERT_NEAR(centre.y, rest.midY(), 0.01) << "the bounce never comes down to its place";
  const double radius = DesignerVC::kSwipeSide / 2;
  struct Click {
    const char* where;
    kit::Point at;
    bool onDisc;
  };
  const Click clicks[] = {
      {"just inside its drawn lower edge", {centre.x, centre.y + radius - 2}, true},
      {"just above its drawn top", {centre.x, centre.y - radius - 2}, false},
      {"on its square's lower right corner", {rest.maxX() - 3, rest.maxY() - 3}, false},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.where);
    const auto hit = window().hitTest(click.at);
    ASSERT_TRUE(hit);
    const bool onDisc = hit.get() == &swipe || hit->isDescendantOf(swipe);
    EXPECT_EQ(onDisc, click.onDisc)
        << "the click goes to " << hit->kindName() << " " << hit->accessibilityIdentifier;
    if (!click.onDisc) {
      EXPECT_TRUE(hit->isDescendantOf(grid)) << "the click goes to " << hit->kindName();
    }
  }
}

// Each appearance of the page stops the bounce it had and starts it again from the button's
// place at rest: one second up by eight points and back, again and again, taking taps throughout.
TEST_F(DesignerVCTest, EveryAppearanceRestartsTheSwipeButtonsBounceFromItsPlace) {
  auto page = designerPageShown();
  const auto& swipeButton = *page->btnSwipeTheEdit();
  // The bounce running now, started afresh from the button's place at rest.
  const auto bounceStarted = [&](const std::shared_ptr<kit::Animation>& before) {
    if (before) {
      EXPECT_TRUE(before->isFinished()) << "the earlier bounce still runs";
    }
    const auto running = swipeButton.runningAnimations();
    if (running.size() != 1u) {
      ADD_FAILURE() << "no bounce runs";
      return std::shared_ptr<kit::Animation>();
    }
    const auto& bounce = *running.front();
    EXPECT_NE(running.front().get(), before.get()) << "the bounce was not started again";
    EXPECT_DOUBLE_EQ(bounce.duration(), 1.0);
    EXPECT_DOUBLE_EQ(bounce.delay(), 0.1);
    for (const auto option : {kit::AnimationOptions::repeat, kit::AnimationOptions::autoreverse,
                              kit::AnimationOptions::allowUserInteraction})
      EXPECT_TRUE(kit::hasOption(bounce.options(), option)) << static_cast<int>(option);
    const kit::Rect raised = page->btnSwipeFrame().value_or(kit::Rect()).offsetBy(0, -8);
    EXPECT_DOUBLE_EQ(swipeButton.frame().minY(), raised.minY())
        << "the bounce does not rise 8 points from the button's place";
    EXPECT_DOUBLE_EQ(swipeButton.frame().minX(), raised.minX());
    EXPECT_TRUE(swipeButton.isUserInteractionEnabled());
    // A while later it still bounces.
    queue().runFor(5);
    EXPECT_FALSE(bounce.isFinished()) << "the bounce stopped by itself";
    return running.front();
  };
  ASSERT_TRUE(page->btnSwipeFrame());
  std::shared_ptr<kit::Animation> bounce = bounceStarted(nullptr);
  ASSERT_TRUE(bounce);

  const std::pair<const char*, std::function<void()>> returns[] = {
      {"back from a pushed screen",
       [&] {
         navigation().pushViewController(std::make_shared<kit::ViewController>(), false);
         settle();
         navigation().popViewController(false);
       }},
      {"back from a presented screen",
       [&] {
         auto over = std::make_shared<kit::ViewController>();
         over->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
         page->present(over, false);
         settle();
         page->dismiss(false);
       }},
  };
  for (const auto& [how, comeBack] : returns) {
    SCOPED_TRACE(how);
    comeBack();
    settle();
    bounce = bounceStarted(bounce);
    ASSERT_TRUE(bounce);
  }
}

TEST_F(DesignerVCTest, TabsScrollThePagesAndSnapWithinFivePointsPerTab) {
  auto page = designerPageShown();
  auto& pages = *page->pageScrollView();
  page->tabBarButtonTapped(*page->tabBarButtons()[0]);
  settle();
  EXPECT_TRUE(page->btnSwipeTheEdit()->isHidden());
  EXPECT_DOUBLE_EQ(pages.contentOffset().x, 0);
  EXPECT_EQ(page->tabBarIndex(), 0);
  page->tabBarButtonTapped(*page->tabBarButtons()[1]);
  settle();
  EXPECT_FALSE(page->btnSwipeTheEdit()->isHidden());
  EXPECT_EQ(page->tabBarIndex(), 1);

  // With two tabs a page is taken within 10 points past it, and not short of it.
  const std::vector<std::pair<double, int>> snaps{{0, 0},   {383, 1}, {0, 0},
                                                  {387, 0}, {370, 0}, {375, 1}};
  for (const auto& [x, index] : snaps) {
    pages.setContentOffset({x, 0}, false);
    page->scrollViewDidScroll(pages);
    EXPECT_EQ(page->tabBarIndex(), index) << x;
  }
  // A page view without width moves the indicator and nothing else.
  pages.setFrame({0, 0, 0, 0});
  page->scrollViewDidScroll(pages);
  EXPECT_EQ(page->tabBarIndex(), 1);
}

TEST_F(DesignerVCTest, FollowNeedsAnAccountAndFollowsTheAppsAnswer) {
  auto page = designerPageShown();
  screen().tap(By::identifier(DesignerVC::kFollowIdentifier));
  settle();
  EXPECT_EQ(*driver().alert()->alertTitle(), "You are not signed in");
  driver().tapAlertAction("OK");
  EXPECT_EQ(server().requestCount(), 1u);

  tavlin::currentUser = tavlin::User::make("u-1", "me");
  server().reply("/apis/addRemoveFollowerDesigner", json{{"status", "success"}});
  screen().tap(By::identifier(DesignerVC::kFollowIdentifier));
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_EQ(server().requests()[1].path, "/apis/addRemoveFollowerDesigner");

  // Another designer's change is ignored; this designer's is taken over.
  auto& center = kit::NotificationCenter::defaultCenter();
  auto other = tavlin::Designer::make("d-2", "other");
  other->isFollowing = true;
  center.post(tavlin::NotificationName::didUpdateFollowDesigner, nullptr,
              {{tavlin::UserInfoKey::kDesigner, other}});
  waitFor([] { return true; });
  auto same = tavlin::Designer::make("d-1", "maisonorre");
  same->isFollowing = true;
  same->numberOfFollowers = 41;
  center.post(tavlin::NotificationName::didUpdateFollowDesigner, nullptr,
              {{tavlin::UserInfoKey::kDesigner, same}});
  EXPECT_EQ(page->followButton()->currentTitle(), "FOLLOWING");
  EXPECT_TRUE(page->designer()->isFollowing);
  EXPECT_EQ(page->designer()->numberOfFollowers, 41);
  center.post(tavlin::NotificationName::didUpdateFollowDesigner, nullptr, {});
  EXPECT_GE(logged("no updated designer found...", "didUpdateFollowDesigner(_:)"), 1);
  EXPECT_TRUE(page->designer()->isFollowing);
}

TEST_F(DesignerVCTest, TheSwipeButtonOpensTheItemsAndIsUsableAgain) {
  auto page = designerPageShown();
  auto firstPage = designerItems(16);
  firstPage["total_items"] = 20;
  firstPage["categories"] = json::array({{{"id", "c-1"}, {"name", "Coats"}, {"total", 12}},
                                         {{"id", "c-2"}, {"name", "Shoes"}, {"total", 8}}});
  server().reply(kDesignerItemsPath, firstPage);
  page->btnSwipeTheEditClicked(*page->btnSwipeTheEdit());
  EXPECT_FALSE(page->btnSwipeTheEdit()->isUserInteractionEnabled());
  waitFor([&] {
    return std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController()) !=
           nullptr;
  });
  auto collection =
      std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  EXPECT_TRUE(page->btnSwipeTheEdit()->isUserInteractionEnabled());
  EXPECT_EQ(collection->clothItems->size(), 16u);
  EXPECT_EQ(collection->collectionTitle, "Maison Orre");
  EXPECT_EQ(collection->collectionName, "Maison Orre");
  EXPECT_EQ(collection->designerName, "Maison Orre");
  EXPECT_EQ(collection->navBarStyle, tavlin::CollectionsNavBarStyle::feed);
  EXPECT_FALSE(collection->useDesingerSortedCollectionItems);
  EXPECT_EQ(collection->totalCount, 20);
  std::vector<std::string> filter;
  for (const auto& category : collection->categories)
    filter.push_back(category->name);
  EXPECT_EQ(filter, (std::vector<std::string>{"All Items", "Coats", "Shoes"}));

  // The next page is asked for as the designer's items again, not as an empty collection alone.
  server().reply(kDesignerItemsPath, designerItems(4));
  collection->loadMoreItems();
  waitFor([&] { return !collection->loadMoreItemsLocked(); });
  const auto next = server().requests().back().json();
  EXPECT_EQ(next["designer_id"], "d-1");
  EXPECT_EQ(next["collection_id"], "");
  EXPECT_EQ(next["offset"], 16);
}

// A tap waiting for its items keeps the swipe button off, also through what starts its bounce
// again: a new appearance of the page (another screen pushed over it and gone again) and a new
// place (the page's view made shorter).
TEST_F(DesignerVCTest, TheSwipeButtonStaysOffWhileItsItemsLoadThroughANewBounce) {
  auto page = designerPageShown();
  support::HeldReply reply(designerItems(5));
  server().reply(kDesignerItemsPath, reply.handler());
  page->btnSwipeTheEditClicked(*page->btnSwipeTheEdit());
  ASSERT_FALSE(page->btnSwipeTheEdit()->isUserInteractionEnabled());
  page->navigationController()->pushViewController(std::make_shared<kit::ViewController>(), false);
  settle();
  page->navigationController()->popViewController(false);
  settle();
  EXPECT_FALSE(page->btnSwipeTheEdit()->isUserInteractionEnabled())
      << "a second tap would ask again";
  const kit::Rect before = support::ScreenDriver::frameInWindow(*page->btnSwipeTheEdit());
  kit::Rect shorter = page->view()->frame();
  shorter.size.height -= 60;
  page->view()->setFrame(shorter);
  page->view()->layoutIfNeeded();
  settle();
  EXPECT_LT(support::ScreenDriver::frameInWindow(*page->btnSwipeTheEdit()).minY(),
            before.minY() - 20)
      << "the button does not follow the page's foot";
  EXPECT_FALSE(page->btnSwipeTheEdit()->isUserInteractionEnabled())
      << "a second tap would ask again";
  reply.release();
  waitFor([&] { return page->btnSwipeTheEdit()->isUserInteractionEnabled(); });
}

TEST_F(DesignerVCTest, AFailedItemsRequestStillShowsAnEmptyGridAndLateRepliesReachNobody) {
  auto page = designerPageShown(json{{"status", "fail"}});
  EXPECT_EQ(page->dazzoableView()->collectionView()->numberOfItemsInSection(0), 0);
  driver().goBack();

  HeldReply held(designerItems(2));
  server().reply(kDesignerItemsPath, held.handler());
  std::weak_ptr<DesignerVC> late = push(std::make_shared<DesignerVC>(pageDesigner()));
  ASSERT_TRUE(server().waitForRequests(2));
  driver().goBack();
  EXPECT_TRUE(released(late));
  held.release();
  queue().runFor(1);
  EXPECT_GE(logged("DesignerVC", "dispose"), 1);
}

TEST_F(DesignerVCTest, ATimedOutItemsRequestShowsTheGridAndFreesTheSwipeButton) {
  server().reply(kDesignerItemsPath, support::LoopbackServer::Reply::hang());
  auto page = push(std::make_shared<DesignerVC>(pageDesigner()));
  ASSERT_TRUE(server().waitForRequests(1));
  page->btnSwipeTheEditClicked(*page->btnSwipeTheEdit());
  ASSERT_TRUE(server().waitForRequests(2));
  clock().advance(50);
  settle();
  ASSERT_TRUE(page->dazzoableView());
  EXPECT_EQ(page->dazzoableView()->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(page->btnSwipeTheEdit()->isUserInteractionEnabled());
}

}  // namespace
