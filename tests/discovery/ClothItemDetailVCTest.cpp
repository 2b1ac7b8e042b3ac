#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "kelbrin/PopoverVC.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/UserService.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/discovery/NoMoreItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothStore.hpp"
#include "src/model/Comment.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/User.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/CommentBox.hpp"
#include "src/ui/CommentSending.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/posts/CommentBoxEnvironment.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/NullGraphicsContext.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::ClothItemDetailVC;

constexpr char kCommentsPath[] = "/apis/getCommentsByItemId";
constexpr char kAddCommentPath[] = "/apis/addCommentForItem";
constexpr char kFavoritePath[] = "/apis/addRemoveFavoriteItem";
constexpr char kAnalyticsPath[] = "/apis/itemAnalytics";

std::shared_ptr<ClothItem> detailMakeItem(const std::string& id = "i-1") {
  auto item = std::make_shared<ClothItem>(id, "Maison Orre", 148, "$");
  item->subtitle = "Slip dress";
  item->freshTimestamp = kit::Date::now();
  return item;
}

tavlin::ClothStore detailStore(const std::string& name, std::optional<std::string> url) {
  tavlin::ClothStore store;
  store.name = name;
  store.mainURL = std::move(url);
  return store;
}

class DetailFolioEditor : public tavlin::FolioEditor {
 public:
  std::shared_ptr<tavlin::FolioItem> folioItem() const override { return folio; }
  void add(const std::shared_ptr<ClothItem>& item) override {
    folio->clothItems.push_back(item);
    post();
  }
  void remove(const std::shared_ptr<ClothItem>& item) override {
    std::erase_if(folio->clothItems, [&](const auto& held) { return held->id == item->id; });
    post();
  }
  std::shared_ptr<kit::ViewController> viewController() override { return nullptr; }
  static void post() {
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didAddClothItemToFolioItem, nullptr, {});
  }

  std::shared_ptr<tavlin::FolioItem> folio =
      std::make_shared<tavlin::FolioItem>("f-1",
                                          "Weekend",
                                          std::vector<std::shared_ptr<ClothItem>>{});
};

class ClothItemDetailVCTest : public support::CommentBoxEnvironment {
 protected:
  void SetUp() override {
    CommentBoxEnvironment::SetUp();
    server().reply(kCommentsPath, json{{"status", "success"}, {"data", json::array()}});
    tavlin::registerDiscoveryScreens();
  }
  void TearDown() override {
    CommentBoxEnvironment::TearDown();
    tavlin::Screens::shared() = {};
    tavlin::Screens::shared() = {};
  }
  std::shared_ptr<ClothItemDetailVC> open(std::shared_ptr<ClothItem> item) {
    auto detail = push(std::make_shared<ClothItemDetailVC>(std::move(item)));
    settle();
    return detail;
  }
  std::shared_ptr<kit::Button> tab(int index) {
    return screen().find<kit::Button>(By::identifier(
        std::string(ClothItemDetailVC::kTabButtonIdentifierPrefix) + std::to_string(index)));
  }
  void tapTab(int index) {
    screen().tap(*tab(index));
    settle();
  }
  // `count` comments, oldest first.
  void replyComments(int count) {
    json data = json::array();
    for (int i = 0; i < count; ++i)
      data.push_back({{"comment_id", "c-" + std::to_string(i)},
                      {"user_id", "u-1"},
                      {"comment", "Comment " + std::to_string(i)},
                      {"timestamp", std::to_string(100 + i)}});
    server().reply(kCommentsPath, json{{"status", "success"}, {"data", data}});
  }
  // An item whose picture is higher than wide (3:4), so that the header takes most of the
  // screen and the pages get a strip under it; its two similar items fill one row, which fits
  // the page once the header is away.
  std::shared_ptr<ClothItem> tallItem() {
    auto item = detailMakeItem();
    item->image = kit::Image::filled({300, 400}, kit::Color::gray());
    item->similarItems = {detailMakeItem("i-2"), detailMakeItem("i-3")};
    return item;
  }
  std::shared_ptr<kit::ScrollView> page(const ClothItemDetailVC& detail, int tab) {
    const std::shared_ptr<kit::ScrollView> pages[] = {
        detail.infoTableView(), detail.commentTableView(), detail.similarItemsCollectionView()};
    return pages[tab];
  }
  // A point near the top of a page, where no comment box covers it.
  static kit::Point topOf(const kit::View& view) {
    const kit::Rect frame = support::ScreenDriver::frameInWindow(view);
    return {frame.midX(), frame.minY() + 20};
  }
  std::shared_ptr<kit::AlertController> shownAlert() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  }
  std::string alertMessage() {
    const auto alert = shownAlert();
    return alert && alert->message() ? *alert->message() : std::string();
  }
  std::string alertTitle() {
    const auto alert = shownAlert();
    return alert && alert->alertTitle() ? *alert->alertTitle() : std::string();
  }
  // A comment of the member's as the service lists it.
  static json storedComment(const std::string& id, const std::string& words) {
    return {{"comment_id", id}, {"user_id", "u-42"}, {"comment", words}, {"timestamp", "100"}};
  }
  // The item screen on its COMMENTS page, signed in, with no comments listed.
  std::shared_ptr<ClothItemDetailVC> openComments() {
    signIn();
    server().reply(kCommentsPath, json{{"status", "success"}, {"data", json::array()}});
    auto detail = open(detailMakeItem());
    tapTab(1);
    waitFor([&] { return screen().exists(By::text(ClothItemDetailVC::kNoCommentsText)); });
    return detail;
  }
  // The item screen as the comment boxes' shared tests drive it.
  support::CommentScreen driven() {
    return {
        .addPath = kAddCommentPath,
        .listPath = kCommentsPath,
        .record = storedComment,
        .open =
            [this] {
              detail_ = openComments();
              server().reply(kFavoritePath, json{{"status", "success"}, {"message", "Item added"}});
              return std::pair<kit::TextView*, kit::Button*>{detail_->commentTextView().get(),
                                                             detail_->postButton().get()};
            },
        .askByItself =
            [this] {
              // The heart's answer.
              detail_->favoritedButtonTapped(*detail_->favoritedButton());
              waitFor([&] { return detail_->favoritedButton()->isSelected(); });
            },
        .listed =
            [this] {
              std::vector<std::string> words;
              for (const auto& comment : detail_->comments())
                words.push_back(comment->caption.value_or(""));
              return words;
            },
        .close =
            [this] {
              driver().goBack();
              settle();
              detail_.reset();
            }};
  }

  std::shared_ptr<ClothItemDetailVC> detail_;
};

TEST_F(ClothItemDetailVCTest, TabsTurnThePagesAndTheShownTabTogglesTheHeader) {
  auto item = detailMakeItem();
  item->image = kit::Image::filled({200, 300}, kit::Color::gray());  // 1.5 times as high as wide
  auto detail = open(item);
  const double side = 375;
  EXPECT_DOUBLE_EQ(detail->headerExtraHeight(), side * 1.5 - side);
  EXPECT_DOUBLE_EQ(detail->tabBarTop(), 78 + side * 1.5);
  EXPECT_EQ(detail->tabBarIndex(), 0);
  EXPECT_TRUE(screen().exists(By::text("Slip dress")));
  EXPECT_TRUE(screen().exists(By::text("Buy Now")));
  // The strip's titles are in capitals, as every other strip of tabs writes them.
  const char* titles[] = {"DETAILS", "COMMENTS", "SIMILAR"};
  for (int index = 0; index < ClothItemDetailVC::kPageCount; ++index)
    EXPECT_EQ(tab(index)->currentTitle().value_or(""), titles[index]);

  tapTab(1);
  EXPECT_EQ(detail->pageScrollView()->contentOffset().x, side);
  EXPECT_EQ(detail->tabBarIndex(), 1);
  EXPECT_FALSE(detail->detailViewExpanded());  // another tab never toggles the header
  EXPECT_FALSE(detail->commentsSectionView()->isHidden());

  tapTab(1);  // the shown tab: expand
  EXPECT_TRUE(detail->detailViewExpanded());
  EXPECT_DOUBLE_EQ(detail->tabBarTop(), 126);
  tapTab(1);  // and back
  EXPECT_FALSE(detail->detailViewExpanded());
  EXPECT_DOUBLE_EQ(detail->tabBarTop(), 78 + side * 1.5);

  tapTab(2);
  EXPECT_EQ(detail->tabBarIndex(), 2);
  EXPECT_TRUE(detail->commentsSectionView()->isHidden());
  tapTab(0);
  EXPECT_EQ(detail->pageScrollView()->contentOffset().x, 0);
  EXPECT_EQ(detail->tabBarIndex(), 0);

  // Between pages the index waits until the pager is within 5 points (a third) of a page.
  detail->pageScrollView()->setContentOffset({side - 30, 0});
  EXPECT_EQ(detail->tabBarIndex(), 0);
  detail->pageScrollView()->setContentOffset({side - 12, 0});
  EXPECT_EQ(detail->tabBarIndex(), 0);  // page 0 is the truncated page: still far from it
  detail->pageScrollView()->setContentOffset({side, 0});
  EXPECT_EQ(detail->tabBarIndex(), 1);
}

TEST_F(ClothItemDetailVCTest, SlidesShowTheDetailPicturesElseThePictureAndTheStockOnes) {
  const auto stock0 = kit::Image::filled({30, 40}, kit::Color::white());
  const auto stock2 = kit::Image::filled({30, 40}, kit::Color::black());
  kit::Image::registerNamed("cloth0", stock0);
  kit::Image::registerNamed("cloth2", stock2);
  auto plain = detailMakeItem();
  plain->image = kit::Image::filled({300, 400}, kit::Color::gray());
  auto detail = open(plain);
  auto slides = detail->slideImagesView();
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->superview().get(), detail->slideImageContainer().get());
  ASSERT_TRUE(slides->coverImages);
  EXPECT_EQ(*slides->coverImages,
            (std::vector<std::shared_ptr<kit::Image>>{plain->image, stock0, stock2}));
  // The stock pictures the app does not have are skipped, not asked for as missing pictures.
  const auto missing = kit::Image::unregisteredNamesAsked();
  EXPECT_EQ(std::count_if(missing.begin(), missing.end(),
                          [](const std::string& name) { return name.starts_with("cloth"); }),
            0);
  EXPECT_EQ(slides->imageContentMode, kit::ContentMode::scaleAspectFit);
  EXPECT_EQ(slides->imagePageIndicatorLabel()->alpha(), 0);    // no "1/3" on the item's pictures
  EXPECT_EQ(slides->collectionView()->numberOfSections(), 1);  // no video
  EXPECT_EQ(slides->currentImage(), plain->image);
  screen().drag(*slides->collectionView(), {-200, 0}, {-800, 0});
  settle();
  EXPECT_EQ(slides->currentImage(), stock0);

  // Two fingers switch the pictures between fitting and filling the header, and back.
  detail->slideImagesViewTwoFingersTapped(*std::make_shared<kit::TapGestureRecognizer>());
  EXPECT_EQ(slides->imageContentMode, kit::ContentMode::scaleAspectFit)
      << "a recognizer that has not ended changes nothing";
  const kit::Rect frame = support::ScreenDriver::frameInWindow(*slides);
  const auto twoFingerTap = [&] {
    auto first = window().touchDown({frame.midX() - 30, frame.midY()});
    auto second = window().touchDown({frame.midX() + 30, frame.midY()});
    screen().wait(support::ScreenDriver::kTapHold);
    window().touchUp(first);
    window().touchUp(second);
    settle();
  };
  twoFingerTap();
  EXPECT_EQ(slides->imageContentMode, kit::ContentMode::scaleAspectFill);
  EXPECT_EQ(driver().topMostPresented(), driver().root());  // no larger picture
  twoFingerTap();
  EXPECT_EQ(slides->imageContentMode, kit::ContentMode::scaleAspectFit);
  EXPECT_EQ(driver().topMostPresented(), driver().root());  // no larger picture
  driver().goBack();
  settle();

  auto pictured = detailMakeItem("i-2");
  pictured->image = plain->image;
  pictured->detailImageURLs = {server().url("/pictures/1.png"), server().url("/pictures/2.png")};
  detail = open(pictured);
  slides = detail->slideImagesView();
  EXPECT_FALSE(slides->coverImages);  // only the detail pictures
  EXPECT_EQ(slides->coverImageURLs, pictured->detailImageURLs);
  EXPECT_EQ(slides->slideCount(), 2);
}

// On a black picture the grey back and share icons sit on light discs, as drawn.
// A name longer than the room beside the heart shrinks to fit it rather than being cut, down to a
// size still easily read; a short one keeps the title's size.
TEST_F(ClothItemDetailVCTest, TheItemsNameShrinksToTheRoomBesideTheHeart) {
  struct Case {
    const char* name;
    bool shrinks;
  };
  for (const Case& c : {Case{"Slip dress", false}, Case{"Ochre Embroidered Shoes", true},
                        Case{"Charcoal Embroidered Wide Leg Trousers", true}}) {
    SCOPED_TRACE(c.name);
    auto item = detailMakeItem();
    item->subtitle = c.name;
    open(item);
    const auto title =
        screen().find<kit::Label>(By::identifier(ClothItemDetailVC::kTitleLabelIdentifier));
    const double size = title->font().size;
    const double width = title->sizeThatFits({0, 26}).width;
    if (c.shrinks) {
      EXPECT_LT(size, 17);
      EXPECT_GE(size, 13);
      EXPECT_TRUE(width <= title->bounds().width() || size == 13) << width;
    } else {
      EXPECT_EQ(size, 17);
    }
    driver().goBack();
    settle();
  }
}

TEST_F(ClothItemDetailVCTest, TheTopIconsStayVisibleOnADarkPicture) {
  auto item = detailMakeItem();
  item->image = kit::Image::filled({300, 400}, kit::Color::black());
  open(item);
  kit::Renderer renderer(1);
  const kit::Surface surface = renderer.render(window());
  const auto brightness = [&](kit::Point p) {
    const kit::Color c = surface.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return (c.red + c.green + c.blue) / 3;
  };
  const kit::Rect back = support::ScreenDriver::frameInWindow(
      *screen().find<kit::View>(By::identifier(ClothItemDetailVC::kBackButtonIdentifier)));
  EXPECT_LT(brightness({back.maxX() + 60, back.midY()}), 0.1) << "the picture is dark there";
  for (const char* identifier :
       {ClothItemDetailVC::kBackButtonIdentifier, ClothItemDetailVC::kShareButtonIdentifier}) {
    SCOPED_TRACE(identifier);
    const kit::Rect icon =
        support::ScreenDriver::frameInWindow(*screen().find<kit::View>(By::identifier(identifier)));
    // Beside the icon's own lines, inside the disc around it.
    EXPECT_GT(brightness({icon.midX() - 15, icon.midY()}), 0.7);
    EXPECT_GT(brightness({icon.midX() + 15, icon.midY()}), 0.7);
  }
}

TEST_F(ClothItemDetailVCTest, TheItemVideoFollowsThePicturesAndPlaysOnlyWhileTheHeaderShows) {
  server().reply("/clip.mkv", support::LoopbackServer::Reply::hang());
  auto item = detailMakeItem();
  item->image = kit::Image::filled({300, 300}, kit::Color::gray());
  item->videoURLString = server().url("/clip.mkv");
  auto detail = open(item);
  const auto slides = detail->slideImagesView();
  const auto pages = slides->collectionView();
  ASSERT_EQ(pages->numberOfSections(), 2);
  EXPECT_EQ(pages->numberOfItemsInSection(1), 1);
  // The video page comes after the last picture.
  const double width = pages->frame().width();
  pages->setContentOffset({width * slides->slideCount(), 0});
  window().layoutIfNeeded();
  settle();
  const auto video = slides->cellAt(0, 1);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->itemVideoURL, item->videoURLString);
  EXPECT_TRUE(video->videoContainer()->isPlaying());

  const auto header = screen().find(By::identifier(ClothItemDetailVC::kTitleContainerIdentifier));
  screen().swipe(*header, support::SwipeDirection::up);
  settle();
  EXPECT_EQ(video->videoContainer()->status(), kit::VideoPlayerView::Status::paused);
  screen().swipe(*header, support::SwipeDirection::down);
  settle();
  EXPECT_TRUE(video->videoContainer()->isPlaying());

  // Leaving the screen pauses it; coming back plays it again.
  push(std::make_shared<kit::ViewController>());
  settle();
  EXPECT_EQ(video->videoContainer()->status(), kit::VideoPlayerView::Status::paused);
  driver().goBack();
  settle();
  EXPECT_TRUE(video->videoContainer()->isPlaying());

  // Back from the background it plays again.
  video->pauseVideo();
  kit::NotificationCenter::defaultCenter().post(kit::Application::didBecomeActiveNotification,
                                                nullptr, {});
  EXPECT_TRUE(video->videoContainer()->isPlaying());
}

TEST_F(ClothItemDetailVCTest,
       TheLookbookDeckTakesSwipesOnlyWhileExpandedAndItsStyleButtonSwitchesIt) {
  const auto stackImage = kit::Image::filled({20, 20}, kit::Color::black());
  const auto gridImage = kit::Image::filled({20, 20}, kit::Color::white());
  kit::Image::registerNamed(ClothItemDetailVC::kStackImageName, stackImage);
  kit::Image::registerNamed(ClothItemDetailVC::kGridImageName, gridImage);
  auto detail = open(detailMakeItem());
  const auto deck = detail->folioDazzoableView();
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(deck->superview().get(), detail->folioContainer().get());
  EXPECT_TRUE(deck->clothItems.empty());  // the screen has no lookbooks to give it
  EXPECT_EQ(deck->numberOfTitleLabel, 2);
  EXPECT_EQ(deck->delegate().get(), static_cast<tavlin::DazzoableViewDelegate*>(detail.get()));
  EXPECT_FALSE(deck->isDazzoable);
  // As high as the screen below the top bar, the title area and the status bar.
  EXPECT_DOUBLE_EQ(detail->folioContainer()->frame().height(),
                   812 - tavlin::statusBarHeight - 78 - 48);
  // Choosing the first tab at load hid the style button, at once: a screen being opened shows
  // no button fading away.
  EXPECT_TRUE(detail->viewStyleButton()->isHidden());
  auto opening = std::make_shared<ClothItemDetailVC>(detailMakeItem());
  opening->view();
  EXPECT_TRUE(opening->viewStyleButton()->isHidden());
  EXPECT_TRUE(opening->viewStyleButton()->runningAnimations().empty());

  const auto header = screen().find(By::identifier(ClothItemDetailVC::kTitleContainerIdentifier));
  screen().swipe(*header, support::SwipeDirection::up);
  settle();
  EXPECT_TRUE(deck->isDazzoable);
  screen().swipe(*header, support::SwipeDirection::down);
  settle();
  EXPECT_FALSE(deck->isDazzoable);

  detail->viewStyleButtonTapped(*detail->viewStyleButton());
  EXPECT_EQ(deck->viewStyle, tavlin::DazzoableView::ViewStyle::collectionView);
  EXPECT_EQ(detail->viewStyleButton()->image(kit::ControlState::normal), stackImage);
  EXPECT_FALSE(detail->detailViewExpanded());
  // A fling on the deck's grid moves the header as a fling on a page does.
  kit::Point target;
  deck->scrollViewWillEndDragging(*deck->collectionView(), {0, 1.5}, target);
  EXPECT_TRUE(detail->detailViewExpanded());
  screen().swipe(*header, support::SwipeDirection::down);
  settle();
  // Back to the cards: the header expands.
  detail->viewStyleButtonTapped(*detail->viewStyleButton());
  settle();
  EXPECT_EQ(deck->viewStyle, tavlin::DazzoableView::ViewStyle::swipeView);
  EXPECT_EQ(detail->viewStyleButton()->image(kit::ControlState::normal), gridImage);
  EXPECT_TRUE(detail->detailViewExpanded());

  // The end card's explore-now button goes back.
  detail->noMoreItemViewDidTapExploreNow(*tavlin::NoMoreItemView::fromNib(kit::Rect(0, 0, 10, 10)));
  settle();
  EXPECT_NE(navigation().topViewController(), detail);
}

TEST_F(ClothItemDetailVCTest, HeaderSwipesExpandAndCollapseOnce) {
  auto detail = open(detailMakeItem());
  const auto header = screen().find(By::identifier(ClothItemDetailVC::kTitleContainerIdentifier));
  screen().swipe(*header, support::SwipeDirection::up);
  settle();
  EXPECT_TRUE(detail->detailViewExpanded());
  EXPECT_DOUBLE_EQ(detail->tabBarTop(), 126);
  screen().swipe(*header, support::SwipeDirection::up);  // already there: nothing moves
  settle();
  EXPECT_DOUBLE_EQ(detail->tabBarTop(), 126);
  screen().swipe(*header, support::SwipeDirection::down);
  settle();
  EXPECT_FALSE(detail->detailViewExpanded());
  EXPECT_DOUBLE_EQ(detail->tabBarTop(), 78 + 375);  // no picture: the header is square
}

TEST_F(ClothItemDetailVCTest, AFlingOnAPageExpandsAndAPullDownCollapses) {
  auto item = detailMakeItem();
  // Enough rows to scroll the grid on the whole screen, so that it can be pulled past its top.
  item->similarItems = {detailMakeItem("i-2"), detailMakeItem("i-3"), detailMakeItem("i-4"),
                        detailMakeItem("i-5"), detailMakeItem("i-6"), detailMakeItem("i-7")};
  auto detail = open(item);
  tapTab(2);
  const auto grid = detail->similarItemsCollectionView();
  screen().drag(*grid, {0, -60}, {0, -1500});  // up, faster than 1000 points a second
  settle();
  EXPECT_TRUE(detail->detailViewExpanded());
  screen().drag(*grid, {0, 40}, {0, 800});  // too slow
  settle();
  EXPECT_TRUE(detail->detailViewExpanded());
  // Back at the top of the grid, then pulled down past it, fast.
  grid->setContentOffset({0, 0});
  screen().drag(*grid, {0, 80}, {0, 1500});
  settle();
  EXPECT_FALSE(detail->detailViewExpanded());
}

TEST_F(ClothItemDetailVCTest, ScrollingAnyPageWithTheWheelOrADragMovesTheHeaderAwayAndBack) {
  replyComments(2);
  auto detail = open(tallItem());
  waitFor([&] { return detail->comments().size() == 2; });
  // The header leaves a strip for the pages; on the comments page the comment box covers most of
  // it, and the wheel over the box scrolls the comments behind it.
  ASSERT_LT(detail->pageScrollView()->frame().height(), 200);
  enum class Input { wheel, drag };
  struct Case {
    int tab;
    Input input;
  };
  for (const Case c : {Case{0, Input::wheel}, Case{1, Input::wheel}, Case{2, Input::wheel},
                       Case{0, Input::drag}, Case{1, Input::drag}, Case{2, Input::drag}}) {
    SCOPED_TRACE(testing::Message()
                 << "page " << c.tab << (c.input == Input::wheel ? " wheel" : " drag"));
    if (detail->tabBarIndex() != c.tab)
      tapTab(c.tab);
    const auto scroll = page(*detail, c.tab);
    // The wheel is turned over the comment box on the comments page.
    const kit::View& wheeled =
        c.tab == 1 ? *detail->commentsSectionView() : static_cast<const kit::View&>(*scroll);
    // Down the page, briskly: the header goes and the pages fill the screen.
    if (c.input == Input::wheel)
      screen().wheel(wheeled, {0, 3});
    else
      screen().dragFrom(topOf(*scroll), {0, -60}, {0, -1500});
    settle();
    EXPECT_TRUE(detail->detailViewExpanded());
    EXPECT_DOUBLE_EQ(detail->tabBarTop(), 126);
    // The pages stayed where they were.
    EXPECT_EQ(detail->tabBarIndex(), c.tab);
    EXPECT_EQ(detail->pageScrollView()->contentOffset().x, 375.0 * c.tab);

    // Back up at the top of the page, briskly: the header comes back.
    scroll->setContentOffset({0, 0});
    if (c.input == Input::wheel)
      screen().wheel(wheeled, {0, -3});
    else
      screen().dragFrom(topOf(*scroll), {0, 80}, {0, 1500});
    settle();
    EXPECT_FALSE(detail->detailViewExpanded());
    EXPECT_EQ(scroll->contentOffset().y, 0);  // pulled past its top, then back
  }
}

// An ordinary scroll, slower than a flick, moves the header too: away as the page's content moves
// down, back once the page is scrolled back to its top.
TEST_F(ClothItemDetailVCTest, AnOrdinaryScrollMovesTheHeaderAwayAndBringsItBackAtTheTop) {
  replyComments(30);
  auto detail = open(tallItem());
  waitFor([&] { return detail->comments().size() == 30; });
  tapTab(1);
  const auto comments = detail->commentTableView();
  struct Case {
    const char* name;
    double wheelInterval;  // 0: a slow drag instead
  };
  for (const Case c : {Case{"wheel 40 ms", 0.04}, Case{"wheel 80 ms", 0.08},
                       Case{"wheel 100 ms", 0.1}, Case{"slow drag", 0}}) {
    SCOPED_TRACE(c.name);
    if (c.wheelInterval > 0)
      screen().wheel(*comments, {0, 5}, c.wheelInterval);
    else
      screen().dragFrom(topOf(*comments), {0, -60}, {0, -300});
    settle();
    EXPECT_TRUE(detail->detailViewExpanded());
    EXPECT_DOUBLE_EQ(detail->tabBarTop(), 126);
    EXPECT_GT(comments->contentOffset().y, 0);
    // Down the page further and partly back: the header stays away.
    screen().wheel(*comments, {0, 4}, 0.08);
    screen().wheel(*comments, {0, -2}, 0.08);
    settle();
    EXPECT_TRUE(detail->detailViewExpanded());
    // Back to the top, as slowly: the header comes back.
    if (c.wheelInterval > 0)
      screen().wheel(*comments, {0, -20}, c.wheelInterval);
    else
      screen().dragFrom(topOf(*comments), {0, 500}, {0, 300});
    settle();
    EXPECT_EQ(comments->contentOffset().y, 0);
    EXPECT_FALSE(detail->detailViewExpanded());
    EXPECT_DOUBLE_EQ(detail->tabBarTop(), 78 + 375 + 125);
  }
}

TEST_F(ClothItemDetailVCTest, SidewaysScrollingLeavesTheHeaderAndTurnsThePage) {
  replyComments(2);
  auto detail = open(tallItem());
  tapTab(1);
  const auto comments = detail->commentTableView();
  // Sideways, the wheel and a drag turn the pages and nothing else.
  screen().wheel(*comments, {1, 0});
  EXPECT_EQ(detail->tabBarIndex(), 2);
  EXPECT_EQ(detail->pageScrollView()->contentOffset().x, 750);
  screen().dragFrom(topOf(*detail->similarItemsCollectionView()), {200, 10}, {1500, 0});
  settle();
  EXPECT_EQ(detail->tabBarIndex(), 1);
  EXPECT_EQ(detail->pageScrollView()->contentOffset().x, 375);
  EXPECT_FALSE(detail->detailViewExpanded());
  EXPECT_EQ(comments->contentOffset().y, 0);
  EXPECT_EQ(detail->similarItemsCollectionView()->contentOffset().y, 0);
}

TEST_F(ClothItemDetailVCTest, OnceTheHeaderIsAwayTheWheelScrollsTheCommentsThemselves) {
  replyComments(30);
  auto detail = open(tallItem());
  waitFor([&] { return detail->comments().size() == 30; });
  tapTab(1);
  const auto comments = detail->commentTableView();
  screen().wheel(*comments, {0, 3});
  settle();
  ASSERT_TRUE(detail->detailViewExpanded());
  EXPECT_EQ(comments->contentOffset().y, 120);  // the same turns scrolled the comments
  screen().wheel(*comments, {0, 5});
  EXPECT_EQ(comments->contentOffset().y, 320);
  // Up briskly but not past the top: the comments scroll back, the header stays away.
  screen().wheel(*comments, {0, -3});
  settle();
  EXPECT_EQ(comments->contentOffset().y, 200);
  EXPECT_TRUE(detail->detailViewExpanded());
  // On up to the top and past it: the header comes back.
  screen().wheel(*comments, {0, -8});
  settle();
  EXPECT_EQ(comments->contentOffset().y, 0);
  EXPECT_FALSE(detail->detailViewExpanded());
}

TEST_F(ClothItemDetailVCTest, OnlyATapAwayFromTheEdgesOfThePictureOpensItLarger) {
  auto item = detailMakeItem();
  item->image = kit::Image::filled({300, 400}, kit::Color::gray());
  auto detail = open(item);
  const auto slides = detail->slideImageContainer();
  const kit::Rect frame = support::ScreenDriver::frameInWindow(*slides);
  ASSERT_GT(frame.height(), 300);
  for (const double y : {60.0, frame.height() - 30}) {
    screen().tapAt({frame.midX(), frame.minY() + y});
    settle();
    EXPECT_EQ(std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented()), nullptr)
        << y;
  }
  screen().tapAt({frame.midX(), frame.midY()});
  settle();
  const auto popover = std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented());
  ASSERT_NE(popover, nullptr);
  EXPECT_EQ(popover->image, item->image);
}

// The larger picture stands below the bar of the back and share discs, framed, whole within the
// screen for a tall, a wide and a very tall picture; a tap on a disc closes it (as any tap beside
// it does) and leaves the item screen where it was, whose back disc then goes back.
TEST_F(ClothItemDetailVCTest, TheLargerPictureStandsClearOfTheDiscsWhichCloseIt) {
  for (const kit::Size shape : {kit::Size{300, 400}, kit::Size{400, 300}, kit::Size{100, 500}}) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
    auto item = detailMakeItem();
    item->image = kit::Image::filled(shape, kit::Color::gray());
    auto detail = open(item);
    const kit::Rect slides = support::ScreenDriver::frameInWindow(*detail->slideImageContainer());
    kit::Renderer renderer(1);
    const kit::Rect share = support::ScreenDriver::frameInWindow(
        *screen().find(By::identifier(ClothItemDetailVC::kShareButtonIdentifier)));
    const auto shareTone = [&] {
      return renderer.render(window())
          .pixel(static_cast<int>(share.midX()), static_cast<int>(share.maxY()) + 4)
          .red;
    };
    const double undimmed = shareTone();
    for (const char* disc :
         {ClothItemDetailVC::kBackButtonIdentifier, ClothItemDetailVC::kShareButtonIdentifier}) {
      SCOPED_TRACE(disc);
      screen().tapAt({slides.midX(), std::max(slides.minY(), 0.0) + 160});
      settle();
      const auto popover =
          std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented());
      ASSERT_NE(popover, nullptr) << slides.minY() << " " << slides.height();
      const kit::Rect shown = support::ScreenDriver::frameInWindow(*popover->view());
      const kit::Rect button =
          support::ScreenDriver::frameInWindow(*screen().find(By::identifier(disc)));
      EXPECT_GE(shown.minY(), button.maxY()) << "the picture covers the disc";
      EXPECT_TRUE(window().bounds().contains(shown));
      EXPECT_NEAR(shown.width() / shown.height(), shape.width / shape.height, 0.01);
      EXPECT_GT(popover->view()->layer().cornerRadius, 0) << "no frame";
      EXPECT_GT(popover->view()->layer().borderWidth, 0) << "no frame";
      EXPECT_LT(shareTone(), undimmed - 0.1) << "the screen beneath is not dimmed";
      screen().tapAt({button.midX(), button.midY()});
      settle();
      EXPECT_EQ(driver().topMostPresented(), driver().root()) << "the picture stays open";
      EXPECT_EQ(navigation().topViewController(), detail) << "the tap went through";
    }
    screen().tap(By::identifier(ClothItemDetailVC::kBackButtonIdentifier));
    settle();
    EXPECT_NE(navigation().topViewController(), detail) << "the back disc does not go back";
  }
}

// A picture of `shape` whose garment, a green block, fills its middle on a grey ground.
std::shared_ptr<kit::Image> detailGarmentPicture(kit::Size shape) {
  const int width = static_cast<int>(shape.width), height = static_cast<int>(shape.height);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 200);
  for (int y = height / 10; y < height - height / 10; ++y)
    for (int x = width / 5; x < width - width / 5; ++x) {
      auto* pixel = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      pixel[0] = 0, pixel[1] = 160, pixel[2] = 0;
    }
  for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
    rgba[alpha] = 255;
  return std::make_shared<kit::Image>(width, height, std::move(rgba));
}

// The box of the garment's green painted in `area` of `painted`, empty when none is.
kit::Rect detailGarmentIn(const kit::Surface& painted, const kit::Rect& area) {
  double left = area.maxX(), right = area.minX(), top = area.maxY(), foot = area.minY();
  for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
    for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
      const kit::Color c = painted.pixel(x, y);
      if (c.green < 0.5 || c.red > 0.2 || c.blue > 0.2)
        continue;
      left = std::min(left, x + 0.0), right = std::max(right, x + 1.0);
      top = std::min(top, y + 0.0), foot = std::max(foot, y + 1.0);
    }
  return left < right ? kit::Rect(left, top, right - left, foot - top) : kit::Rect();
}

// The larger picture shows the garment at least as large as the item screen does, and it covers
// each line of the screen's text under the dimming (the item's name, its price, the tabs) whole
// or not at all, never leaving half-letters beside or below it, for pictures of several shapes.
TEST_F(ClothItemDetailVCTest, TheLargerPictureIsNoSmallerThanThePagesAndSlicesNoLineOfText) {
  // The lines of text as far as the views that clip them let them show, in the window.
  const std::function<void(const kit::View&, kit::Rect, std::vector<kit::Rect>&)> shownLines =
      [&](const kit::View& view, kit::Rect clip, std::vector<kit::Rect>& lines) {
        if (view.isHidden() || view.alpha() <= 0)
          return;
        if (view.clipsToBounds()) {
          const auto inside = clip.intersection(view.convertRectTo(view.bounds(), nullptr));
          if (!inside)
            return;
          clip = *inside;
        }
        if (const auto* label = dynamic_cast<const kit::Label*>(&view);
            label && !label->text().empty())
          for (const kit::Rect& line : label->lineRects())
            if (const auto shown = label->convertRectTo(line, nullptr).intersection(clip))
              lines.push_back(*shown);
        for (const auto& subview : view.subviews())
          shownLines(*subview, clip, lines);
      };
  for (const kit::Size shape :
       {kit::Size{300, 400}, kit::Size{300, 360}, kit::Size{300, 450}, kit::Size{400, 300}}) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
    auto item = detailMakeItem();
    item->image = detailGarmentPicture(shape);
    auto detail = open(item);
    const kit::Rect slides = support::ScreenDriver::frameInWindow(*detail->slideImageContainer());
    kit::Renderer renderer(1);
    const auto visible = slides.intersection(window().bounds());
    ASSERT_TRUE(visible);
    const kit::Rect onPage = detailGarmentIn(renderer.render(window()), *visible);
    ASSERT_FALSE(onPage.isEmpty()) << "no garment on the page";
    screen().tapAt({slides.midX(), std::max(slides.minY(), 0.0) + 160});
    settle();
    const auto popover = std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented());
    ASSERT_NE(popover, nullptr);
    const kit::Rect shown = support::ScreenDriver::frameInWindow(*popover->view());
    EXPECT_TRUE(window().bounds().contains(shown));
    EXPECT_NEAR(shown.width() / shown.height(), shape.width / shape.height, 0.01);
    const kit::Rect larger = detailGarmentIn(renderer.render(window()), shown);
    EXPECT_GE(larger.width(), onPage.width() - 1) << "the larger picture is narrower";
    EXPECT_GE(larger.height(), onPage.height() - 1) << "the larger picture is lower";
    std::vector<kit::Rect> lines;
    shownLines(*detail->view(), window().bounds(), lines);
    ASSERT_FALSE(lines.empty());
    for (const kit::Rect& line : lines) {
      const auto covered = line.intersection(shown);
      EXPECT_TRUE(!covered || shown.contains(line))
          << "the picture from " << shown.minY() << " to " << shown.maxY()
          << " covers part of a line from " << line.minY() << " to " << line.maxY();
    }
    screen().tap(By::identifier(ClothItemDetailVC::kBackButtonIdentifier));  // closes it
    settle();
    ASSERT_EQ(driver().topMostPresented(), driver().root());
    driver().goBack();
    settle();
  }
}

TEST_F(ClothItemDetailVCTest, InformationRowsAndRetailersLeaveTheAppOnlyAfterConfirmation) {
  struct Case {
    std::optional<std::vector<tavlin::ClothStore>> stores;
    bool designer;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false, {"<p>Silk</p>"}},
      {std::vector<tavlin::ClothStore>{}, false, {"<p>Silk</p>"}},
      {std::vector<tavlin::ClothStore>{detailStore("Orre Paris", "https://orre.example/dress"),
                                       detailStore("Corner", std::nullopt),
                                       detailStore("Trap", "javascript:alert(1)")},
       true,
       {"Lune Orre", "<p>Silk</p>", "Retailers", "Orre Paris", "Corner", "Trap"}},
  };
  support::BrowserOpener opener;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.size());
    auto item = detailMakeItem();
    item->itemDescription = "Silk, plain";
    item->itemDescriptionHtml = "<p>Silk</p>";
    item->stores = c.stores;
    if (c.designer) {
      item->designer = tavlin::Designer::make("d-1", "lune");
      item->designer->fullName = "Lune Orre";
    }
    auto detail = open(item);
    std::vector<std::string> texts;
    for (const auto& info : detail->infoItems())
      texts.push_back(info.text.value_or(""));
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(detail->infoTableView()->numberOfRowsInSection(0), static_cast<int>(c.texts.size()));
    // A row without an address or a cached designer does nothing.
    driver().tapRow(*detail->infoTableView(), {0, 0});
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
    if (c.designer) {
      driver().tapRow(*detail->infoTableView(), {0, 4});  // no address
      driver().tapRow(*detail->infoTableView(), {0, 5});  // not a web address
      settle();
      EXPECT_EQ(shownAlert(), nullptr);
      support::expectOpensOnlyOnYes(
          driver(), opener,
          [&] {
            driver().tapRow(*detail->infoTableView(), {0, 3});
          },
          "https://orre.example/dress");
      // Once the shared cache holds the item's designer (by user name), the designer row opens
      // that designer.
      auto cached = tavlin::Designer::make("d-1", "lune");
      cached->networkUpdateTimestamp = kit::Date::now();
      tavlin::Factory::shared().add(cached);
      std::shared_ptr<tavlin::Designer> opened;
      tavlin::Screens::shared().makeDesignerVC = [&](std::shared_ptr<tavlin::Designer> designer) {
        opened = designer;
        return std::make_shared<kit::ViewController>();
      };
      driver().tapRow(*detail->infoTableView(), {0, 0});
      settle();
      EXPECT_EQ(opened, cached);
      EXPECT_NE(navigation().topViewController(), detail);
      driver().goBack();
      settle();
    }
    driver().goBack();
    settle();
  }
}

// The faces a view's page paints its words in, by word.
class FontRecorder final : public support::NullGraphicsContext {
 public:
  // Each word with the face's name and size.
  std::vector<std::tuple<std::string, std::string, double>> runs;

  void drawText(std::string_view text,
                kit::Point,
                const kit::Font& font,
                const kit::Color&) override {
    if (text.find_first_not_of(' ') != std::string_view::npos)
      runs.emplace_back(std::string(text), font.name, font.size);
  }
};

TEST_F(ClothItemDetailVCTest, TheRetailersHeaderIsDrawnInItsOwnBoldFaceAndTheStoresAreNot) {
  auto item = detailMakeItem();
  item->itemDescription = "Silk";
  item->stores = std::vector<tavlin::ClothStore>{detailStore("Orre Paris", std::nullopt)};
  auto detail = open(item);
  const auto drawn = [&](int row) {
    auto cell = std::dynamic_pointer_cast<tavlin::UserInfoCell>(
        detail->infoTableView()->cellForRow({0, row}));
    FontRecorder context;
    if (cell)
      cell->infoHtml()->draw(context, cell->infoHtml()->bounds());
    return context.runs;
  };
  const std::vector<std::tuple<std::string, std::string, double>> header = {
      {"Retailers", "AvenirNext-Bold", 13}};
  EXPECT_EQ(drawn(1), header);
  // The store under it keeps the rows' own face.
  auto store =
      std::dynamic_pointer_cast<tavlin::UserInfoCell>(detail->infoTableView()->cellForRow({0, 2}));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->shownText(), "Orre Paris");
  EXPECT_EQ(store->infoLabel()->font(), kit::Font::namedOrSystem(tavlin::UserInfoCell::kFontName,
                                                                 tavlin::UserInfoCell::kFontSize));
}

TEST_F(ClothItemDetailVCTest, ShopNowCountsTheTapAndConfirmsOnlyAWebAddress) {
  server().reply(kAnalyticsPath, json{{"status", "success"}});
  struct Case {
    std::optional<std::string> shopURL;
    const char* title;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"https://orre.example/buy", "Open in Browser",
       "This will open your browser and leave Tavlin. Are you sure?"},
      {std::nullopt, "", "Failed to get shop url"},
      {"javascript:alert(1)", "", "Failed to get shop url"},
      {"https://orre.example@evil.example/buy", "", "Failed to get shop url"},
      // Read as every link of the app is: a bare address is a secure one.
      {"orre.example/buy", "Open in Browser",
       "This will open your browser and leave Tavlin. Are you sure?"},
  };
  support::BrowserOpener opener;
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shopURL.value_or("none"));
    auto item = detailMakeItem();
    item->shopURL = c.shopURL;
    open(item);
    screen().tap(By::identifier(ClothItemDetailVC::kShopNowButtonIdentifier));
    settle();
    EXPECT_EQ(alertTitle(), c.title);
    EXPECT_EQ(alertMessage(), c.message);
    driver().tapAlertAction(driver().alert()->actions().front()->title().value_or(""));
    ++sent;
    std::size_t analytics = 0;
    waitFor([&] {
      analytics = 0;
      for (const auto& request : server().requests())
        analytics += request.path == kAnalyticsPath;
      return analytics == sent;
    });
    EXPECT_EQ(analytics, sent);
    driver().goBack();
    settle();
  }
  EXPECT_TRUE(opener.addresses().empty());  // every confirmation refused
}

TEST_F(ClothItemDetailVCTest, BuyNowHandsTheShopsAddressToTheBrowserOnlyAfterYes) {
  server().reply(kAnalyticsPath, json{{"status", "success"}});
  support::BrowserOpener opener;
  auto item = detailMakeItem("i-7");
  item->shopURL = "https://orre.example/buy?size=M";
  open(item);
  support::expectOpensOnlyOnYes(
      driver(), opener,
      [&] { screen().tap(By::identifier(ClothItemDetailVC::kShopNowButtonIdentifier)); },
      "https://orre.example/buy?size=M");
}

TEST_F(ClothItemDetailVCTest, TheHeartSendsOneRequestAtATimeAndTellsTheOtherScreens) {
  auto item = detailMakeItem();
  auto detail = open(item);
  ASSERT_TRUE(server().waitForRequests(1));  // the comments
  screen().tap(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
  settle();
  EXPECT_EQ(alertTitle(), "You are not signed in");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(server().requestCount(), 1u);  // only the comments

  signIn();
  support::HeldReply reply(json{{"status", "success"}, {"message", "Item added to favourite"}});
  server().reply(kFavoritePath, reply.handler());
  int posted = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      tavlin::NotificationName::didUpdateFavoriteClothItem, nullptr,
      [&](const kit::Notification&) { ++posted; });
  screen().tap(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
  screen().tap(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));  // ignored
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_TRUE(detail->favoritedButtonLocked());
  reply.release();
  waitFor([&] { return !detail->favoritedButtonLocked(); });
  EXPECT_EQ(server().requestCount(), 2u);
  EXPECT_TRUE(item->isFavorited);
  EXPECT_TRUE(detail->favoritedButton()->isSelected());
  EXPECT_EQ(detail->favoritedButton()->tintColor(), tavlin::favoritedTintColor);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(detail->favoritedButton()->currentImage(), tavlin::ClothItemView::heartImage());

  // A failure changes nothing and frees the heart.
  server().reply(kFavoritePath, json{{"status", "fail"}}, 500);
  screen().tap(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
  waitFor([&] { return !detail->favoritedButtonLocked(); });
  EXPECT_TRUE(item->isFavorited);
  EXPECT_TRUE(detail->favoritedButton()->isSelected());
  EXPECT_EQ(posted, 1);

  // Another screen's change of the same item shows here; another item's does not.
  auto copy = detailMakeItem();
  auto other = detailMakeItem("i-2");
  other->isFavorited = true;
  copy->isFavorited = false;
  for (const auto& changed : {other, copy})
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didUpdateFavoriteClothItem, nullptr,
        {{tavlin::UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(changed)}});
  EXPECT_FALSE(detail->favoritedButton()->isSelected());
  EXPECT_FALSE(item->isFavorited);
  EXPECT_EQ(detail->favoritedButton()->currentImage(), tavlin::ClothItemView::heartOutlineImage());
}

TEST_F(ClothItemDetailVCTest, HoldingTheHeartOffersTheItemsLookbooksOnceSignedIn) {
  std::vector<std::shared_ptr<ClothItem>> given;
  tavlin::Screens::shared().makeQuickOptionsVC = [&](std::shared_ptr<ClothItem> item) {
    given.push_back(item);
    return std::make_shared<kit::ViewController>();
  };
  auto item = detailMakeItem();
  auto detail = open(item);
  ASSERT_TRUE(server().waitForRequests(1));  // the comments
  const auto heart = screen().find(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
  screen().longPress(*heart);
  settle();
  EXPECT_EQ(alertTitle(), "You are not signed in");
  EXPECT_TRUE(given.empty());
  driver().tapAlertAction("OK");
  settle();

  signIn();
  screen().longPress(*heart);
  settle();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given.front(), item);
  ASSERT_TRUE(detail->presentedViewController());
  EXPECT_EQ(detail->presentedViewController()->modalPresentationStyle,
            kit::ModalPresentationStyle::overFullScreen);
  EXPECT_EQ(server().requestCount(), 1u) << "holding the heart does not favour the item";
  EXPECT_FALSE(item->isFavorited);
}

TEST_F(ClothItemDetailVCTest, InLookbookEditModeTheButtonAddsAndRemovesTheItem) {
  auto editor = std::make_shared<DetailFolioEditor>();
  auto item = detailMakeItem();
  editor->folio->clothItems.push_back(detailMakeItem());  // the same item, held by the lookbook
  tavlin::Screens::shared().currentEditFolioVC = [editor] { return editor; };
  auto detail = open(item);
  EXPECT_TRUE(detail->favoritedButton()->isHidden());
  EXPECT_FALSE(detail->addToFolioButton()->isHidden());
  EXPECT_EQ(detail->addToFolioButton()->title(kit::ControlState::normal), "Added");

  screen().tap(*detail->addToFolioButton());
  EXPECT_TRUE(editor->folio->clothItems.empty());
  EXPECT_EQ(detail->addToFolioButton()->title(kit::ControlState::normal).value_or(""), "");
  EXPECT_NE(detail->addToFolioButton()->image(kit::ControlState::normal), nullptr);

  screen().tap(*detail->addToFolioButton());
  ASSERT_EQ(editor->folio->clothItems.size(), 1u);
  EXPECT_EQ(editor->folio->clothItems.front(), item);
  EXPECT_EQ(detail->addToFolioButton()->title(kit::ControlState::normal), "Added");
}

TEST_F(ClothItemDetailVCTest, SimilarItemsOpenTheItemScreenOrTheLookbook) {
  auto item = detailMakeItem();
  auto similar = detailMakeItem("i-7");
  similar->subtitle = "Wrap coat";
  auto folio = std::make_shared<tavlin::FolioItem>("f-3", "Weekend",
                                                   std::vector<std::shared_ptr<ClothItem>>{});
  item->similarItems = {similar, folio};
  std::vector<std::string> lookbooks;
  tavlin::Screens::shared().showFolioDetail = [&](const auto& shown, const auto& from) {
    lookbooks.push_back(shown->id);
    EXPECT_NE(from, nullptr);
  };
  auto detail = open(item);
  tapTab(2);
  const auto grid = detail->similarItemsCollectionView();
  ASSERT_EQ(grid->numberOfItemsInSection(0), 2);
  grid->layoutIfNeeded();
  const auto cell =
      std::dynamic_pointer_cast<tavlin::ClothItemCollectionCell>(grid->cellForItem({0, 0}));
  ASSERT_NE(cell, nullptr);
  const double width = (375 - 12) / 2.0;
  EXPECT_DOUBLE_EQ(cell->frame().width(), width);
  EXPECT_DOUBLE_EQ(cell->frame().height(), width * 1.15 + 68);
  EXPECT_EQ(cell->clothItemView()->addToFolioButton()->alpha(), 0);

  driver().tapItem(*grid, {0, 1});
  settle();
  EXPECT_EQ(lookbooks, std::vector<std::string>{"f-3"});
  EXPECT_EQ(navigation().topViewController(), detail);

  driver().tapItem(*grid, {0, 0});
  settle();
  const auto opened =
      std::dynamic_pointer_cast<ClothItemDetailVC>(navigation().topViewController());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->clothItem(), similar);
}

TEST_F(ClothItemDetailVCTest, CommentsAreListedOldestFirstAndEachOnce) {
  server().reply(
      kCommentsPath,
      json{
          {"status", "success"},
          {"data",
           {{{"comment_id", "c-3"},
             {"user_id", "u-1"},
             {"user_username", "ada"},
             {"user_name", "Ada Vell"},
             {"comment", "third"},
             {"timestamp", "300"}},
            {{"comment_id", "c-1"}, {"user_id", "u-1"}, {"comment", "first"}, {"timestamp", "100"}},
            {{"comment_id", "c-0"}, {"user_id", "u-2"}, {"comment", "untimed"}},
            {{"comment_id", "c-1"}, {"user_id", "u-1"}, {"comment", "again"}, {"timestamp", "100"}},
            {{"comment_id", "c-1"},
             {"user_id", "u-9"},
             {"comment", "other"},
             {"timestamp", "200"}}}}});
  auto detail = open(detailMakeItem());
  waitFor([&] { return detail->comments().size() == 4; });
  std::vector<std::string> captions;
  for (const auto& comment : detail->comments())
    captions.push_back(comment->caption.value_or(""));
  EXPECT_EQ(captions, (std::vector<std::string>{"untimed", "first", "other", "third"}));
  EXPECT_EQ(logged("comment already existed...", "add(comment:)"), 1);
  EXPECT_EQ(json::parse(server().requests().front().body)["item_id"], "i-1");
  tapTab(1);
  EXPECT_EQ(detail->commentTableView()->numberOfRowsInSection(0), 4);
  EXPECT_TRUE(screen().exists(By::text("third")));
  // Each row is the comment row of the comment thread: avatar, user name, age and text.
  const auto last = std::dynamic_pointer_cast<tavlin::CommentTableCell>(
      detail->commentTableView()->cellForRow({0, 3}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->assocatedComment(), detail->comments()[3]);
  EXPECT_EQ(last->usernameLabel()->text(), "ada");
  EXPECT_FALSE(last->timestampLabel()->text().empty());
  EXPECT_EQ(last->captionLabel()->text(), "third");
  EXPECT_TRUE(screen().exists(By::identifier(tavlin::CommentTableCell::kAvatarIdentifier)));
}

// A block made on any screen takes the member's comments off an open item at once, as the
// service no longer lists them; the unblock brings them back.
TEST_F(ClothItemDetailVCTest, ABlockedMembersCommentsGoAtOnceAndComeBackWithTheUnblock) {
  signIn();
  bool isBlocked = false;
  server().reply(kCommentsPath, [&](const support::LoopbackServer::Request&) {
    json data = json::array(
        {{{"comment_id", "c-2"}, {"user_id", "u-7"}, {"comment", "kept"}, {"timestamp", "200"}}});
    if (!isBlocked)
      data.push_back(
          {{"comment_id", "c-1"}, {"user_id", "u-9"}, {"comment", "theirs"}, {"timestamp", "100"}});
    return support::LoopbackServer::Reply::json({{"status", "success"}, {"data", data}});
  });
  server().reply("/apis/blockUser", [&](const support::LoopbackServer::Request&) {
    isBlocked = true;
    return support::LoopbackServer::Reply::json({{"status", "success"}});
  });
  server().reply("/apis/unBlocked", [&](const support::LoopbackServer::Request&) {
    isBlocked = false;
    return support::LoopbackServer::Reply::json({{"status", "success"}});
  });
  auto detail = open(detailMakeItem());
  waitFor([&] { return detail->comments().size() == 2; });
  tapTab(1);
  const auto asks = [&] {
    return std::ranges::count_if(server().requests(),
                                 [](const auto& request) { return request.path == kCommentsPath; });
  };
  for (const bool block : {true, false}) {
    SCOPED_TRACE(block ? "block" : "unblock");
    const auto asked = asks();
    bool answered = false;
    if (block)
      tavlin::UserService::blockUserWith("u-9", [&](bool success) { answered = success; });
    else
      tavlin::UserService::unblockUserWith("u-9", [&](bool success) { answered = success; });
    waitFor([&] { return answered; });
    waitForReplies();
    ASSERT_EQ(asks(), asked + 1) << "the item did not ask for its comments again";
    settle();
    EXPECT_EQ(screen().exists(By::text("theirs")), !block);
    EXPECT_TRUE(screen().exists(By::text("kept")));
    EXPECT_EQ(detail->commentTableView()->numberOfRowsInSection(0), block ? 1 : 2);
  }
}

TEST_F(ClothItemDetailVCTest, TheCommentsPageSaysWhenItHasNoneOrCouldNotGetThem) {
  struct Case {
    int comments;
    int status;
    const char* line;  // none when the line does not show
  };
  const Case cases[] = {
      {0, 200, ClothItemDetailVC::kNoCommentsText},
      {2, 200, nullptr},
      {0, 500, ClothItemDetailVC::kCommentsFailureText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "rows");
    replyComments(c.comments);
    if (c.status != 200)
      server().reply(kCommentsPath, json{{"status", "fail"}}, c.status);
    const std::size_t asked = server().requestCount() + 1;
    auto detail = open(detailMakeItem());
    ASSERT_TRUE(server().waitForRequests(asked));
    tapTab(1);
    const auto line = [&]() -> std::shared_ptr<kit::Label> {
      const auto shown =
          screen().findAll(By::identifier(ClothItemDetailVC::kCommentsLineIdentifier));
      return shown.empty() ? nullptr : std::dynamic_pointer_cast<kit::Label>(shown.front());
    };
    if (c.line)
      waitFor([&] { return line() != nullptr; });
    else
      waitFor([&] { return detail->comments().size() == 2u; });
    EXPECT_EQ(line() ? line()->text() : "", c.line ? c.line : "");
    driver().goBack();
    settle();
  }

  // Comments that could not be had are asked for again when the screen shows again.
  {
    server().reply(kCommentsPath, json{{"status", "fail"}}, 500);
    auto failed = open(detailMakeItem());
    tapTab(1);
    const By failure = By::text(ClothItemDetailVC::kCommentsFailureText);
    waitFor([&] { return screen().exists(failure); });
    replyComments(1);
    push(std::make_shared<kit::ViewController>());
    driver().goBack();
    waitFor([&] { return failed->comments().size() == 1; });
    settle();
    EXPECT_FALSE(screen().exists(failure));
    driver().goBack();
    settle();
  }

  // The first comment posted on an empty page takes the line's place.
  replyComments(0);
  signIn();
  auto detail = open(detailMakeItem());
  tapTab(1);
  const auto line = [&] {
    return screen().exists(By::identifier(ClothItemDetailVC::kCommentsLineIdentifier));
  };
  waitFor(line);
  server().reply(kAddCommentPath,
                 json{{"status", "success"}, {"data", {{"comment_id", "c-9"}, {"comment", "x"}}}});
  screen().tap(*detail->commentTextView());
  screen().type(*detail->commentTextView(), "Love the cut");
  screen().tap(*detail->postButton());
  waitFor([&] { return detail->comments().size() == 1; });
  settle();
  EXPECT_FALSE(line());
}

// The item's comment box says what it is for while empty, in the words of the post's thread.
TEST_F(ClothItemDetailVCTest, TheEmptyCommentBoxShowsThePlaceholderUntilTypedInto) {
  auto detail = open(detailMakeItem());
  ASSERT_TRUE(server().waitForRequests(1));  // the comments
  tapTab(1);
  settle();
  const auto box = detail->commentTextView();
  ASSERT_TRUE(box->placeholder());
  EXPECT_EQ(*box->placeholder(), tavlin::CommentVC::kPlaceholder);
  ASSERT_NE(box->placeholderLabel()->superview(), nullptr);
  EXPECT_FALSE(box->placeholderLabel()->isHidden());
  screen().tap(*box);
  screen().type(*box, "Love the cut");
  EXPECT_TRUE(box->placeholderLabel()->isHidden());
  box->setText("");
  EXPECT_FALSE(box->placeholderLabel()->isHidden());
}

// Under a tall picture the comments page is a strip whose foot the comment box covers: the line
// saying there are no comments shows whole above the box.
TEST_F(ClothItemDetailVCTest, TheNoCommentsLineShowsWholeAboveTheCommentBox) {
  signIn();
  auto item = detailMakeItem();
  item->image = kit::Image::filled({300, 430}, kit::Color::gray());
  auto detail = open(item);
  tapTab(1);
  const By noComments = By::identifier(ClothItemDetailVC::kCommentsLineIdentifier);
  waitFor([&] { return screen().exists(noComments); });
  settle();
  const auto whole = [&] {
    const kit::Rect line = support::ScreenDriver::frameInWindow(*screen().find(noComments));
    const kit::Rect page = support::ScreenDriver::frameInWindow(*detail->commentTableView());
    const kit::Rect box = support::ScreenDriver::frameInWindow(*detail->commentsSectionView());
    EXPECT_GE(line.minY(), page.minY());
    EXPECT_LE(line.maxY(), box.minY()) << "the box covers part of the line";
    return line.minY() >= page.minY() && line.maxY() <= box.minY();
  };
  ASSERT_LT(support::ScreenDriver::frameInWindow(*detail->commentsSectionView()).minY() -
                support::ScreenDriver::frameInWindow(*detail->commentTableView()).minY(),
            tavlin::EmptyStateLine::kTop + 20)
      << "the strip above the box is lower than where lines usually sit";
  EXPECT_TRUE(whole());
}

// The item screen as the app shows it, pushed on a stack in the tab bar, under a picture of one
// shape; the comments come back before COMMENTS is tapped (a person looks at the item first) or
// only after the tap.
struct DetailShapeCase {
  kit::Size picture;
  bool commentsBeforeTheTap;
};

void PrintTo(const DetailShapeCase& c, std::ostream* out) {
  *out << c.picture.width << "x" << c.picture.height
       << (c.commentsBeforeTheTap ? ", comments before the tap" : ", comments after the tap");
}

class ClothItemDetailShapeTest : public ClothItemDetailVCTest,
                                 public ::testing::WithParamInterface<DetailShapeCase> {};

// Collapsed, the item's name, Buy Now and the tabs lie whole above the tab bar, and COMMENTS is
// reached by a tap; the page then shows the line saying there are no comments whole, clear of the
// tabs above it and of the comment box below.
TEST_P(ClothItemDetailShapeTest, TheNameTheTabsAndTheNoCommentsLineAreWholeAboveTheTabBar) {
  signIn();
  support::HeldReply comments(json{{"status", "success"}, {"data", json::array()}});
  server().reply(kCommentsPath, comments.handler());
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
  auto tabs = std::make_shared<kit::TabBarController>();
  tabs->setViewControllers({stack, std::make_shared<kit::ViewController>()}, false);
  present(tabs);
  auto item = detailMakeItem();
  item->image = kit::Image::filled(GetParam().picture, kit::Color::gray());
  auto detail = std::make_shared<ClothItemDetailVC>(item);
  stack->pushViewController(detail, true);
  settle();
  ASSERT_TRUE(server().waitForRequests(1)) << "the comments were not asked for";

  const auto inWindow = [](const kit::View& view) {
    return support::ScreenDriver::frameInWindow(view);
  };
  const double foot = inWindow(*tabs->tabBar()).minY();
  const auto expectWhole = [&](const char* what, const By& query) {
    const kit::Rect frame = inWindow(*screen().find(query));
    EXPECT_GE(frame.minY(), inWindow(*detail->view()).minY())
        << "the top of the screen cuts " << what;
    EXPECT_LE(frame.maxY(), foot) << "the tab bar covers " << what;
  };
  window().layoutIfNeeded();
  expectWhole("the name", By::identifier(ClothItemDetailVC::kTitleLabelIdentifier));
  expectWhole("Buy Now", By::identifier(ClothItemDetailVC::kShopNowButtonIdentifier));
  expectWhole("the tabs", By::identifier(ClothItemDetailVC::kTabBarIdentifier));

  const By noComments = By::identifier(ClothItemDetailVC::kCommentsLineIdentifier);
  if (GetParam().commentsBeforeTheTap) {
    comments.release();
    waitFor([&] { return screen().exists(noComments); });
    settle();
  }
  tapTab(1);
  ASSERT_EQ(detail->tabBarIndex(), 1) << "the tap on COMMENTS did not reach the tab";
  if (!GetParam().commentsBeforeTheTap) {
    comments.release();
    waitFor([&] { return screen().exists(noComments); });
    settle();
  }
  window().layoutIfNeeded();
  EXPECT_FALSE(detail->detailViewExpanded());
  const kit::Rect line = inWindow(*screen().find(noComments));
  const kit::Rect strip =
      inWindow(*screen().find(By::identifier(ClothItemDetailVC::kTabBarIdentifier)));
  const kit::Rect box = inWindow(*detail->commentsSectionView());
  // Whole, and not pressed against the tabs or the box either.
  EXPECT_GE(line.minY(), strip.maxY() + 8) << "the line touches the tabs";
  EXPECT_LE(line.maxY(), box.minY() - 8) << "the line touches the box";
  EXPECT_LE(box.maxY(), foot) << "the comment box lies under the tab bar";
  EXPECT_GE(line.height(), 20);
}

INSTANTIATE_TEST_SUITE_P(Pictures,
                         ClothItemDetailShapeTest,
                         ::testing::ValuesIn([] {
                           std::vector<DetailShapeCase> cases;
                           for (const bool before : {true, false})
                             for (const kit::Size shape :
                                  {kit::Size{500, 768}, kit::Size{400, 620}, kit::Size{600, 800},
                                   kit::Size{800, 600}, kit::Size{600, 600}, kit::Size{300, 900},
                                   kit::Size{300, 430}, kit::Size{1200, 600}})
                               cases.push_back({shape, before});
                           return cases;
                         }()),
                         [](const auto& info) {
                           const DetailShapeCase& c = info.param;
                           return "Picture" + std::to_string(int(c.picture.width)) + "x" +
                                  std::to_string(int(c.picture.height)) +
                                  (c.commentsBeforeTheTap ? "_CommentsBeforeTheTap"
                                                          : "_CommentsAfterTheTap");
                         });

TEST_F(ClothItemDetailVCTest, ACommentIsSentRefusedOrFailedWithoutLosingItsText) {
  auto detail = open(detailMakeItem());
  ASSERT_TRUE(server().waitForRequests(1));  // the comments
  tapTab(1);
  const auto box = detail->commentTextView();
  screen().tap(*box);
  settle();
  EXPECT_TRUE(detail->detailViewExpanded());  // typing expands, the box stays
  EXPECT_FALSE(detail->commentsSectionView()->isHidden());
  EXPECT_FALSE(detail->postButton()->isEnabled());
  screen().type(*box, "   ");
  EXPECT_FALSE(detail->postButton()->isEnabled());

  // Signed out, then a blank text: an alert each, nothing sent.
  screen().type(*box, "Love the cut");
  EXPECT_TRUE(detail->postButton()->isEnabled());
  screen().tap(*detail->postButton());
  settle();
  EXPECT_EQ(alertTitle(), "You are not signed in");
  driver().tapAlertAction("OK");
  signIn()->fullName = "Ada Vell";
  detail->postButton()->setEnabled(true);
  const std::string typed = box->text();
  box->setText("  ");
  screen().tap(*detail->postButton());
  settle();
  EXPECT_EQ(alertMessage(), "Please enter a comment");
  driver().tapAlertAction("OK");
  EXPECT_EQ(server().requestCount(), 1u);

  // A failure keeps the text and says why, also when the refusal carries the comment.
  box->setText(typed);
  server().reply(kAddCommentPath, json{{"status", "fail"}}, 500);
  screen().tap(*detail->postButton());
  ASSERT_TRUE(server().waitForRequests(2));
  waitFor([&] { return detail->postButton()->isEnabled(); });
  EXPECT_EQ(box->text(), "   Love the cut");
  EXPECT_TRUE(detail->comments().empty());
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->message(), ClothItemDetailVC::kCommentFailedMessage);
  driver().tapAlertAction("OK");
  server().reply(kAddCommentPath, json{{"status", "fail"},
                                       {"message", "Comments are closed."},
                                       {"data", {{"comment_id", "c-8"}, {"comment", "x"}}}});
  screen().tap(*detail->postButton());
  ASSERT_TRUE(server().waitForRequests(3));
  waitFor([&] { return detail->postButton()->isEnabled(); });
  EXPECT_EQ(box->text(), "   Love the cut");
  EXPECT_TRUE(detail->comments().empty());
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->message(), "Comments are closed.");
  driver().tapAlertAction("OK");

  // Stored: listed under the signed-in user, at the time it was sent, and the box is emptied.
  server().reply(kAddCommentPath,
                 json{{"status", "success"}, {"data", {{"comment_id", "c-9"}, {"comment", "x"}}}});
  screen().tap(*detail->postButton());
  waitFor([&] { return detail->comments().size() == 1; });
  const auto body = json::parse(server().requests().back().body);
  EXPECT_EQ(body["comment"], "Love the cut");
  EXPECT_EQ(body["item_id"], "i-1");
  const auto& comment = detail->comments().front();
  EXPECT_EQ(comment->byName, "Ada Vell");
  EXPECT_EQ(comment->byUserID, "u-42");
  EXPECT_EQ(comment->byUsername, "ada");
  EXPECT_NEAR(comment->timestamp.value_or(0), std::stod(body["timestamp"].get<std::string>()),
              1e-3);
  EXPECT_EQ(box->text(), "");
  EXPECT_FALSE(detail->postButton()->isEnabled());

  // Each time it went it was the one comment, under one key, so the service stores it once
  // should a reply have been lost; the same words sent after it was stored are a new comment.
  const auto keys = [&] {
    std::vector<std::string> found;
    for (const auto& request : server().requests())
      if (request.path == kAddCommentPath)
        found.push_back(json::parse(request.body).value("client_key", ""));
    return found;
  };
  ASSERT_EQ(keys().size(), 3u);
  EXPECT_FALSE(keys()[0].empty());
  EXPECT_EQ(keys()[1], keys()[0]);
  EXPECT_EQ(keys()[2], keys()[0]);
  server().reply(kAddCommentPath,
                 json{{"status", "success"}, {"data", {{"comment_id", "c-10"}, {"comment", "x"}}}});
  screen().type(*box, "Love the cut");
  screen().tap(*detail->postButton());
  waitFor([&] { return detail->comments().size() == 2; });
  ASSERT_EQ(keys().size(), 4u);
  EXPECT_NE(keys()[3], keys()[0]);
}

// A comment the service is slow to answer stays in the box and says it is on its way; one whose
// answer never came may have been stored, so the alert says so, and Send Again sends the same
// comment under the same key, listed once.
TEST_F(ClothItemDetailVCTest, ACommentOnItsWayStaysInTheBoxSaysSoAndIsSentAgainOnce) {
  signIn()->fullName = "Ada Vell";
  auto detail = open(detailMakeItem());
  ASSERT_TRUE(server().waitForRequests(1));  // the comments
  tapTab(1);
  waitFor([&] { return screen().exists(By::text(ClothItemDetailVC::kNoCommentsText)); });
  server().reply(kAddCommentPath, support::LoopbackServer::Reply::hang());
  const auto box = detail->commentTextView();
  screen().type(*box, "Love the cut");
  screen().tap(*detail->postButton());
  ASSERT_TRUE(server().waitForRequests(2));
  settle();
  EXPECT_FALSE(screen().exists(By::text(tavlin::CommentSending::kText))) << "not at once";

  clock().advance(tavlin::CommentSending::kNoticeDelay);
  settle();
  ASSERT_TRUE(screen().exists(By::text(tavlin::CommentSending::kText)))
      << "nothing says the comment is on its way";
  EXPECT_EQ(box->text(), "Love the cut");
  EXPECT_FALSE(box->isEditable());
  EXPECT_FALSE(detail->postButton()->isEnabled());
  const auto line = screen().find<kit::View>(By::identifier(tavlin::CommentSending::kIdentifier));
  const kit::Rect lineRect = line->convertRectTo(line->bounds(), nullptr);
  const kit::Rect boxRect = box->convertRectTo(box->bounds(), nullptr);
  EXPECT_LE(lineRect.maxY(), boxRect.minY()) << "the line lies over the box";
  EXPECT_LE(boxRect.maxY(), detail->view()->bounds().height()) << "the box is pushed off";

  clock().advance(tavlin::ApiRequest::kWatchdogSeconds);
  waitFor([&] {
    settle();
    return driver().alert() != nullptr;
  });
  EXPECT_EQ(alertTitle(), "Comment not confirmed");
  EXPECT_EQ(alertMessage(),
            "Unable to add comment at the moment, please make sure you have internet connection "
            "and try later\n\nThe service has not confirmed your comment, so it may still appear. "
            "Send Again stores it only once.");
  EXPECT_FALSE(screen().exists(By::text(tavlin::CommentSending::kText)));
  EXPECT_EQ(box->text(), "Love the cut");
  EXPECT_TRUE(box->isEditable());

  server().reply(kAddCommentPath,
                 json{{"status", "success"}, {"data", {{"comment_id", "c-9"}, {"comment", "x"}}}});
  driver().tapAlertAction("Send Again");
  waitFor([&] { return detail->comments().size() == 1; });
  std::vector<json> sends;
  for (const auto& request : server().requests())
    if (request.path == kAddCommentPath)
      sends.push_back(json::parse(request.body));
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[1]["comment"], "Love the cut");
  EXPECT_FALSE(sends[0].value("client_key", "").empty());
  EXPECT_EQ(sends[1]["client_key"], sends[0]["client_key"]);
  EXPECT_EQ(box->text(), "");
}

// A comment whose answer never came and that the service stored meanwhile is listed once: by the
// answer to the next send, which goes under its key edited or not, or by the screen's next answer
// (the heart's). Edited words are not stored beside it unseen: they wait under "Comment already
// posted".
TEST_F(ClothItemDetailVCTest, ACommentStoredAfterItsTimeOutIsListedOnce) {
  struct Case {
    const char* name;
    bool heart;         // the heart is tapped in place of Post
    std::string added;  // typed after the time-out
    std::string box;
    std::size_t sends;  // the timed-out one included
    std::string alert;
  };
  const Case cases[] = {{"sent again", false, "", "", 2, ""},
                        {"edited", false, " and the colour", "Love the cut and the colour", 2,
                         support::kAlreadyPostedAlert},
                        {"the heart's answer", true, "", "", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto detail = openComments();
    const auto sendsBefore = requestsTo(kAddCommentPath).size();
    const auto box = detail->commentTextView();
    timeOutComment(kAddCommentPath, *box, *detail->postButton(), "Love the cut");
    const std::string key = keysSentTo(kAddCommentPath).back();
    support::KeyedComments service(storedComment);
    service.stored(key, "c-9", "Love the cut");
    server().reply(kAddCommentPath, service.handler());
    server().reply(
        kCommentsPath,
        json{{"status", "success"}, {"data", json::array({storedComment("c-9", "Love the cut")})}});
    server().reply(kFavoritePath, json{{"status", "success"}, {"message", "Item added"}});
    screen().type(*box, c.added);
    if (c.heart)
      detail->favoritedButtonTapped(*detail->favoritedButton());
    else
      screen().tap(*detail->postButton());
    waitFor([&] {
      settle();
      return box->isEditable() && !detail->comments().empty();
    });
    ASSERT_EQ(detail->comments().size(), 1u);
    EXPECT_EQ(detail->comments().front()->caption, "Love the cut");
    EXPECT_TRUE(screen().exists(By::text("Love the cut")));
    EXPECT_EQ(box->text(), c.box);
    const auto keys = keysSentTo(kAddCommentPath);
    EXPECT_EQ(keys.size(), sendsBefore + c.sends);
    EXPECT_EQ(keys.back(), key);
    EXPECT_EQ(service.count(), 1u);
    EXPECT_EQ(alertText(), c.alert);
    if (!c.alert.empty())
      driver().tapAlertAction("OK");
    driver().goBack();
    settle();
  }
}

// After a time-out, the item screen's own request for the comments (after the heart's answer) may
// still be on its way when Post is tapped, and the two answers come back in any order, each
// answered or not. Whatever the order, the comment the service stored is stored and listed once,
// and other words in the box are sent as another comment only by a further Post.
TEST_F(ClothItemDetailVCTest, NoOrderOfAnswersAfterATimeOutPublishesTheCommentTwice) {
  for (const auto& order : support::commentAnswerOrders()) {
    SCOPED_TRACE(order.name);
    answerInOrder(driven(), order);
  }
}

// After "Comment not confirmed" and Cancel, the item screen asks the service by itself while it
// is in view, and the comment shows on its COMMENTS page, leaving the box, as soon as the service
// holds it; it does not ask while another screen covers it, nor once found.
TEST_F(ClothItemDetailVCTest, AnUnconfirmedCommentShowsByItselfOnceTheServiceHoldsIt) {
  auto detail = openComments();
  const auto box = detail->commentTextView();
  timeOutComment(kAddCommentPath, *box, *detail->postButton(), "Love the cut");
  const auto asks = [&] {
    const auto requests = server().requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& request) { return request.path == kCommentsPath; });
  };
  // Lets `seconds` pass one at a time, each ask answered before the next second; how many asks.
  const auto wait = [&](int seconds) {
    const auto before = asks();
    for (int second = 0; second < seconds; ++second) {
      clock().advance(1);
      waitForReplies();
    }
    settle();
    return asks() - before;
  };

  server().reply(
      kCommentsPath,
      json{{"status", "success"}, {"data", json::array({storedComment("c-9", "Love the cut")})}});
  push(std::make_shared<kit::ViewController>());
  EXPECT_EQ(wait(600), 0) << "asked while another screen covered the item";
  driver().goBack();
  settle();
  EXPECT_EQ(wait(10), 1);
  ASSERT_EQ(detail->comments().size(), 1u);
  EXPECT_TRUE(screen().exists(By::text("Love the cut")));
  EXPECT_FALSE(screen().exists(By::text(ClothItemDetailVC::kNoCommentsText)));
  EXPECT_EQ(box->text(), "") << "the stored comment left the box";
  EXPECT_EQ(wait(600), 0) << "asked again once found";
}

TEST_F(ClothItemDetailVCTest, ACommentOfUnicodeBlanksIsNeverSentAndTextIsSentTrimmed) {
  signIn()->fullName = "Ada Vell";
  auto detail = open(detailMakeItem());
  ASSERT_TRUE(server().waitForRequests(1));  // the comments
  tapTab(1);
  const auto box = detail->commentTextView();
  const auto post = detail->postButton();
  const std::string blanks[] = {
      "\u3000",                            // ideographic space
      "\u00A0\u00A0",                      // no-break spaces
      "\u2003",                            // em space
      "\t\t",                              // tabs
      "\n\n",                              // line breaks (pasted: return closes the keyboard)
      " \u3000\t\u00A0\r\n\u2003\u2028 ",  // mixed
  };
  for (const std::string& blank : blanks) {
    SCOPED_TRACE(testing::Message() << "blanks " << testing::PrintToString(blank));
    if (blank.find_first_of("\r\n") == std::string::npos)
      screen().type(*box, blank);
    else
      screen().paste(*box, blank);
    ASSERT_EQ(box->text(), blank);
    EXPECT_FALSE(post->isEnabled());
    screen().tap(*post);
    settle();
    EXPECT_EQ(server().requestCount(), 1u);
    EXPECT_TRUE(detail->comments().empty());
    screen().deleteBackward(*box, static_cast<int>(kit::Text::utf16Length(box->text())));
    ASSERT_EQ(box->text(), "");
  }

  server().reply(kAddCommentPath,
                 json{{"status", "success"}, {"data", {{"comment_id", "c-9"}, {"comment", "x"}}}});
  screen().type(*box, "\u3000 Love\u00A0it\t\u2003");
  EXPECT_TRUE(post->isEnabled());
  screen().tap(*post);
  waitFor([&] { return detail->comments().size() == 1; });
  EXPECT_EQ(json::parse(server().requests().back().body)["comment"], "Love\u00A0it");
}

TEST_F(ClothItemDetailVCTest, TheCommentBoxKeepsToItsLimitsAndRisesWithTheKeyboard) {
  auto detail = open(detailMakeItem());
  tapTab(1);
  const auto box = detail->commentTextView();
  screen().tap(*box);
  settle();
  // No tab bar here: the keyboard less the safe area under the box.
  EXPECT_DOUBLE_EQ(detail->commentSectionBottom(),
                   kit::Keyboard::kHeight - detail->view()->safeAreaInsets().bottom);
  screen().type(*box, std::string(499, 'a'));
  screen().paste(*box, "bc");  // would pass 500: refused whole
  EXPECT_EQ(box->text().size(), 499u);
  screen().type(*box, "bc");
  EXPECT_EQ(box->text().size(), 500u);
  // The limit counts characters: a flag (four UTF-16 units) is the 500th, and once selected it
  // gives way to one character but not to two.
  const std::string flag = "\U0001F1EB\U0001F1F7";
  box->setText(std::string(499, 'a'));
  screen().type(*box, flag);
  EXPECT_EQ(box->text(), std::string(499, 'a') + flag);
  box->setSelectedRange({499, 4});
  screen().paste(*box, "bc");
  EXPECT_EQ(box->text(), std::string(499, 'a') + flag);
  screen().paste(*box, "b");
  EXPECT_EQ(box->text(), std::string(499, 'a') + "b");
  EXPECT_LE(detail->commentTextSectionViewHeight(), ClothItemDetailVC::kCommentBoxMaxHeight);
  EXPECT_GT(detail->commentTextSectionViewHeight(), ClothItemDetailVC::kCommentBoxMinHeight);
  screen().pressReturn(*box);  // closes the keyboard, adds no line
  settle();
  EXPECT_EQ(box->text().size(), 500u);
  EXPECT_FALSE(kit::Keyboard::isVisible());
  EXPECT_DOUBLE_EQ(detail->commentSectionBottom(), 0);
}

TEST_F(ClothItemDetailVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  support::HeldReply reply(
      json{{"status", "success"}, {"data", {{{"comment_id", "c-1"}, {"comment", "late"}}}}});
  server().reply(kCommentsPath, reply.handler());
  auto item = detailMakeItem();
  push(std::make_shared<ClothItemDetailVC>(item));
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  EXPECT_EQ(logged("ClothItemDetailVC", "dispose"), 1);
  reply.release();
  queue().runFor(1);
  EXPECT_EQ(navigation().topViewController(), home());
}

}  // namespace
