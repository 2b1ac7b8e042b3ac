// A member's whole journey through the app's real screens against the demo service, the app's
// hooks installed as at launch: a guest comes in from the landing screen onto the home, the
// sign-in form signs the demo member in, who votes on the home's carousel, opens the item, follows
// someone from their profile, makes a lookbook of two items, posts a tagged photo picked from the
// media library, comments on it, logs out from the menu and signs in again. The service then
// restarts on the same data folder, and the screens find everything written still there.
//
// Every step waits on what the screens show once the service's real replies are in: no fixed
// sleeps, and long enough waits for a loaded machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>

#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/api/PostService.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/MenuTableVC.hpp"
#include "src/app/SideDrawerController.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeedContent.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/discovery/VoteItemSlideCollectionCell.hpp"
#include "src/lookbooks/AddItemsVC.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Comment.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"
#include "src/model/User.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/model/UserType.hpp"
#include "src/model/VoteItem.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostRowText.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"
#include "tools/walk/AppClockPace.hpp"

namespace {

using support::By;
using namespace tavlin;

// How long a step may take on a machine shared by several builds.
constexpr double kJourneyStepTimeout = 60;

class JourneyScreensTest : public support::ScreenTestEnvironment<support::DemoServiceEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Today comes after the sample catalogue was made, so what the member writes is the newest.
    clock().advance(demo::kSampleEpoch + 40 * 86400.0 - clock().now());
    AppHooks::install();
    // The introductions shown once to a new person are out of the way, as for a returning one.
    kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowNewLookbookJourney);
    kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowNewVrellJourney);
    kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowSwipeHintOverlay);
    library_ = tempDir() / "library";
    std::filesystem::create_directories(library_);
    kit::Settings::shared().set(kit::MediaPicker::kSettingFolder, library_.string());
    const auto png = *kit::Image::filled({480, 640}, kit::Color{0.8, 0.5, 0.4, 1})->pngData();
    std::ofstream(library_ / "linen.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }

  void TearDown() override {
    currentFeedVC.reset();
    ScreenTestEnvironment::TearDown();
  }

  // Runs the main queue, letting transitions finish, until `predicate` holds; the journey cannot
  // go on when it does not.
  // The app's clock keeps pace with real time while a request is on its way (AppClockPace), so
  // that a reply slowed by a busy machine is not taken for a lost one.
  void journeyWait(const std::function<bool()>& predicate,
                   const std::source_location where = std::source_location::current()) {
    waitFor(
        [&] {
          pace_.settle(driver());
          queue().runUntilIdle();
          return predicate();
        },
        kJourneyStepTimeout);
    if (!predicate())
      throw std::runtime_error("the journey stopped at line " + std::to_string(where.line()));
  }

  template <class T>
  std::shared_ptr<T> journeyRootAs() {
    return std::dynamic_pointer_cast<T>(window().rootViewController());
  }

  // The screen a person sees, when it is a T: presented on top, on top of the stack that shows,
  // or the main root's selected tab.
  template <class T>
  std::shared_ptr<T> journeyTop() {
    const auto top = driver().topMostPresented();
    if (auto shown = std::dynamic_pointer_cast<T>(top))
      return shown;
    if (auto stack = driver().visibleNavigationController())
      if (auto shown = std::dynamic_pointer_cast<T>(stack->topViewController()))
        return shown;
    if (currentMainTabBC && top == window().rootViewController())
      return std::dynamic_pointer_cast<T>(currentMainTabBC->selectedViewController());
    return nullptr;
  }

  // Waits for the screen of type T on top of the visible stack.
  template <class T>
  std::shared_ptr<T> journeyAwaitTop(
      const std::source_location where = std::source_location::current()) {
    journeyWait([&] { return journeyTop<T>() != nullptr; }, where);
    return journeyTop<T>();
  }

  // The home of the main root, once its content is in and the cover has faded.
  std::shared_ptr<FeedVC> journeyHome() {
    journeyWait([&] { return currentFeedVC && currentFeedVC->content().isReadyForDisplay(); });
    queue().runFor(1);  // the cover's fade
    settle();
    return currentFeedVC;
  }

  // Signs in through the sign-in form, as a person with an account does from the signed-out
  // screens, and waits for the main root.
  void journeySignInThroughTheForm(const std::string& name, const std::string& password) {
    window().setRootViewController(std::make_shared<LoginVC>());
    settle();
    screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), name);
    screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), password);
    settle();
    screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
    journeyWait([&] { return currentUser && journeyRootAs<SideDrawerController>(); });
  }

  // Opens the main root's menu, taps "Log Out" and confirms.
  void journeyLogOutFromTheMenu() {
    auto drawer = journeyRootAs<SideDrawerController>();
    ASSERT_TRUE(drawer);
    drawer->open(kit::DrawerSide::left, true);
    settle();
    screen().tap(By::identifier(MenuTableVC::rowIdentifier(tavlin::MenuRowID::logOut)));
    settle();
    ASSERT_TRUE(driver().alert());
    driver().tapAlertAction("Yes");
    settle();
  }

  // Lets time pass until the banner at the top has gone, as a person waits for it.
  void journeyLetTheBannerGo() {
    for (int i = 0; i < 100 && screen().exists(By::identifier(kit::Banner::kIdentifier)); ++i)
      queue().runFor(0.5);
    settle();
    ASSERT_FALSE(screen().exists(By::identifier(kit::Banner::kIdentifier)));
  }

  // Shows the tab `index` of the main root by tapping its button.
  void journeyShowTab(int index) {
    screen().tap(By::identifier(MainTabBC::kButtonIdentifiers[static_cast<std::size_t>(index)]));
    settle();
  }

  // Opens a person's profile from the home, as a tapped name does, and waits for it to be fresh.
  std::shared_ptr<UserProfileVC> journeyOpenProfile(const std::string& userID) {
    UIUtil::showUser(std::make_shared<User>(userID, ""), currentFeedVC);
    auto profile = journeyAwaitTop<UserProfileVC>();
    journeyWait([&] { return profile->_user && !profile->_user->username.empty(); });
    return profile;
  }

  // The lookbook list, pushed over the home; it loads as it appears.
  std::shared_ptr<MyFoliosVC> journeyOpenLookbooks() {
    auto list = std::make_shared<MyFoliosVC>();
    list->style = MyFoliosVCStyle::liveInMainTabBC;
    currentFeedVC->navigationController()->pushViewController(list, true);
    settle();
    return list;
  }

  // The member's photo post as the feed tab lists it.
  std::shared_ptr<Post> journeyPostOnTheFeedTab(const std::string& caption) {
    journeyShowTab(2);
    auto feed = journeyAwaitTop<MyVrellVC>();
    std::shared_ptr<Post> found;
    journeyWait([&] {
      for (const auto& post : feed->posts())
        if (post->caption == caption)
          found = post;
      return found != nullptr;
    });
    return found;
  }

  // Posts the library's photo from the feed tab's +, with `caption` and, when given, `tag` on it
  // (put on the picked photo as the tagging step would); returns once the post is sent.
  void journeyPostAPhoto(MyVrellVC& feedTab,
                         const std::string& caption,
                         const std::shared_ptr<PostImageTag>& tag = nullptr) {
    screen().tap(*feedTab.addPostButton());
    settle();
    screen().tap(By::identifier(NewPostVC::kPhotoButtonIdentifier));
    settle();
    auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->files().size(), 1u);
    driver().tapItem(static_cast<kit::CollectionView&>(
                         *screen().find(By::identifier(kit::MediaPicker::kLibraryGridIdentifier))),
                     kit::IndexPath::forItem(0, 0));
    screen().tap(By::identifier(kit::MediaPicker::kDoneIdentifier));
    journeyWait([&] {
      return std::dynamic_pointer_cast<EditPostVC>(picker->topViewController()) != nullptr;
    });
    auto postEditor = std::dynamic_pointer_cast<EditPostVC>(picker->topViewController());
    ASSERT_EQ(postEditor->post()->imagesInfo.size(), 1u);
    if (tag)
      postEditor->post()->imagesInfo[0]->tags.push_back(tag);
    screen().type(By::identifier(EditPostVC::kCaptionIdentifier), caption);
    // The bar's Post, which shows while the caption is being written.
    screen().tap(By::text("Post"));
  }

  // A number straight from the service's file.
  std::int64_t journeyCount(const std::string& sql, std::initializer_list<demo::Value> values) {
    demo::Database db(service().databaseFile());
    return db.integer(sql, values).value_or(-1);
  }

  // The post count the member's own profile, opened from the menu, shows once it has the
  // service's count; the profile is closed again and the drawer with it.
  std::string journeyOwnPostCountFromTheMenu() {
    auto drawer = journeyRootAs<SideDrawerController>();
    EXPECT_TRUE(drawer);
    if (!drawer)
      return {};
    drawer->open(kit::DrawerSide::left, true);
    settle();
    screen().tap(By::identifier(MenuTableVC::rowIdentifier(tavlin::MenuRowID::profile)));
    auto profile = journeyAwaitTop<UserProfileVC>();
    const auto stored = std::to_string(journeyCount("SELECT count(*) FROM posts WHERE user_id = ?",
                                                    {std::stoll(currentUser->id)}));
    journeyWait([&] { return profile->postNumberLabel()->text() == stored; });
    const auto shown = profile->postNumberLabel()->text();
    screen().tap(*profile->menuButton());
    journeyWait([&] { return driver().topMostPresented() == drawer; });
    drawer->close(true);
    settle();
    return shown;
  }

  // The row that shows `post` in `table`, scrolled into sight.
  std::shared_ptr<PostTableCell> journeyRowOf(kit::TableView& table,
                                              const std::vector<std::shared_ptr<Post>>& posts,
                                              const std::string& postID) {
    for (std::size_t i = 0; i < posts.size(); ++i) {
      if (posts[i]->id != postID)
        continue;
      const kit::IndexPath path = kit::IndexPath::forRow(static_cast<int>(i), 0);
      table.scrollToRow(path, kit::TableView::ScrollPosition::top, false);
      settle();
      return std::dynamic_pointer_cast<PostTableCell>(table.cellForRow(path));
    }
    return nullptr;
  }

  std::filesystem::path library_;
  support::AppClockPace pace_;
};

TEST_F(JourneyScreensTest, AMembersWorkThroughTheScreensSurvivesLoggingOutAndAServiceRestart) {
  // A guest, from the landing screen, onto the home.
  window().setRootViewController(std::make_shared<NewLoginVC>());
  settle();
  screen().tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
  journeyWait([&] { return currentUser && journeyRootAs<SideDrawerController>(); });
  auto home = journeyHome();
  EXPECT_FALSE(home->content().featuredCategories(FeedContent::Page::women).empty());
  EXPECT_FALSE(home->content().promoSlides(FeedContent::Page::women).empty());

  // The guest logs out through the menu; the sign-in form signs the member in.
  journeyLogOutFromTheMenu();
  journeyWait([&] { return journeyRootAs<IntroPageVC>() != nullptr; });
  home.reset();
  journeySignInThroughTheForm("demo", kDemoPassword);
  const std::string memberID = currentUser->id;
  home = journeyHome();

  // A vote on the home's carousel: the left half of the card's vote area stands for dazzo.
  auto carousel = std::dynamic_pointer_cast<VoteItemSlideCollectionCell>(
      home->pageView(0)->cellForItem(kit::IndexPath::forItem(0, FeedContent::firstVotes)));
  ASSERT_TRUE(carousel);
  auto card = std::dynamic_pointer_cast<VoteItemCollectionCell>(
      carousel->itemCollectionView()->cellForItem(kit::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(card && card->voteItem());
  const auto voted = card->voteItem();
  const std::string votedID = voted->voteID;
  const auto area = card->voteContainer();
  screen().tapAt(area->convertPointTo(kit::Point{area->bounds().width() / 4, 10}, nullptr));
  journeyWait([&] { return voted->reviewStatus == ReviewStatus::dazzo; });
  EXPECT_GE(voted->dazzoCount, 1);

  // The voted item's own screen.
  driver().tapItem(*carousel->itemCollectionView(), kit::IndexPath::forItem(0, 0));
  auto detail = journeyAwaitTop<ClothItemDetailVC>();
  EXPECT_EQ(detail->clothItem()->id, voted->id);
  EXPECT_TRUE(screen().exists(By::identifier(ClothItemDetailVC::kTitleLabelIdentifier)));
  screen().tap(By::identifier(ClothItemDetailVC::kBackButtonIdentifier));
  journeyWait([&] { return journeyTop<FeedVC>() != nullptr; });
  detail.reset();

  // A follow, from the person's profile.
  const std::string followedID = "2";
  auto profile = journeyOpenProfile(followedID);
  ASSERT_FALSE(profile->_user->isFollowing) << "the sample member is not followed yet";
  screen().tap(By::identifier(UserProfileVC::kFollowButtonIdentifier));
  journeyWait([&] { return profile->_user->isFollowing; });
  driver().goBack();
  settle();
  profile.reset();

  // A new profile picture from the media library, through the member's own profile.
  profile = journeyOpenProfile(memberID);
  screen().tap(By::identifier(UserProfileVC::kEditButtonIdentifier));
  settle();
  driver().tapAlertAction("Change Profile Image");
  settle();
  auto picturePicker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  ASSERT_TRUE(picturePicker);
  driver().tapItem(static_cast<kit::CollectionView&>(
                       *screen().find(By::identifier(kit::MediaPicker::kLibraryGridIdentifier))),
                   kit::IndexPath::forItem(0, 0));
  screen().tap(By::identifier(kit::MediaPicker::kDoneIdentifier));
  journeyWait([&] {
    return currentUser->profileImageURL &&
           currentUser->profileImageURL->find("/uploads/") != std::string::npos;
  });
  // The stored file's name; the service's address changes with its restart below.
  const std::string pictureFile =
      currentUser->profileImageURL->substr(currentUser->profileImageURL->rfind('/'));
  journeyWait(
      [&] { return !std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented()); });
  picturePicker.reset();
  driver().goBack();
  settle();
  profile.reset();

  // A new lookbook of two items picked from a category.
  auto lookbooks = journeyOpenLookbooks();
  screen().tap(By::identifier(MyFoliosVC::kAddButtonIdentifier));
  settle();
  auto editor = currentEditFolioVC;
  ASSERT_TRUE(editor);
  screen().tap(By::identifier(EditFolioVC::kAddButtonIdentifier));
  auto picking = journeyAwaitTop<AddItemsVC>();
  journeyWait([&] { return !picking->clothItemCateories().empty(); });
  screen().tap(*picking->tabBarView()->button(1));
  settle();
  auto& categories = *picking->allItemsVC();
  categories.setSectionCollapsed(0, false, false);
  settle();
  ASSERT_GT(picking->numberOfRowsInSection(categories, 0), 0);
  driver().tapRow(*categories.tableView(), kit::IndexPath(0, 0));
  auto grid = journeyAwaitTop<CollectionsVC>();
  journeyWait([&] {
    return screen().findAll(By::identifier(ClothItemView::kAddToFolioButtonIdentifier)).size() >= 2;
  });
  // The first row's two cards, top left then top right.
  auto addButtons = screen().findAll(By::identifier(ClothItemView::kAddToFolioButtonIdentifier));
  std::sort(addButtons.begin(), addButtons.end(), [](const auto& a, const auto& b) {
    const auto first = support::ScreenDriver::frameInWindow(*a).origin;
    const auto second = support::ScreenDriver::frameInWindow(*b).origin;
    return std::pair{first.y, first.x} < std::pair{second.y, second.x};
  });
  for (int n = 0; n < 2; ++n) {
    screen().tap(*addButtons[static_cast<std::size_t>(n)]);
    settle();
  }
  settle();
  ASSERT_EQ(editor->folioItem()->clothItems.size(), 2u);
  const std::string firstItem = editor->folioItem()->clothItems[0]->id;
  const std::string secondItem = editor->folioItem()->clothItems[1]->id;
  driver().goBack();
  driver().goBack();
  journeyWait([&] { return journeyTop<EditFolioVC>() == editor; });
  grid.reset();
  picking.reset();
  const std::string lookbookTitle = "Weekend in town";
  screen().type(By::identifier(EditFolioVC::kTitleTextfieldIdentifier), lookbookTitle);
  screen().tap(By::identifier(EditFolioVC::kSaveButtonIdentifier));
  std::string lookbookID;
  journeyWait([&] {
    for (const auto& folio : lookbooks->folioItems())
      if (folio->title == lookbookTitle)
        lookbookID = folio->id;
    return !currentEditFolioNav && !lookbookID.empty();
  });
  editor.reset();
  EXPECT_TRUE(screen().exists(By::text("Lookbook '" + lookbookTitle + "' is successfully created")));
  journeyLetTheBannerGo();
  driver().goBack();
  settle();
  lookbooks.reset();

  // A photo post from the media library. The editor moves and edits the tags a photo has; the
  // shop tag is put on the picked photo as the tagging step would.
  journeyShowTab(2);
  auto feedTab = journeyAwaitTop<MyVrellVC>();
  auto tag = std::make_shared<PostImageTag>("Linen shirt", 0.25, 0.5);
  tag->price = "49.00";
  tag->url = "https://shop.example/linen-shirt";
  const std::string caption = "First look #journey";
  journeyPostAPhoto(*feedTab, caption, tag);
  auto posted = journeyPostOnTheFeedTab(caption);
  ASSERT_FALSE(posted->id.empty());

  // A comment on it, from its row's comment button.
  auto row = std::dynamic_pointer_cast<PostTableCell>(
      feedTab->feedTableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row && row->post() == posted);
  screen().tap(*row->commentButton());
  auto comments = journeyAwaitTop<CommentVC>();
  const std::string comment = "Thanks for looking!";
  screen().type(By::identifier(CommentVC::kTextViewIdentifier), comment);
  screen().tap(By::identifier(CommentVC::kPostButtonIdentifier));
  journeyWait([&] {
    for (const auto& shown : comments->comments())
      if (shown->caption == comment && !shown->id.empty())
        return true;
    return false;
  });
  screen().tap(By::identifier(CommentVC::kBackIdentifier));
  journeyWait([&] { return journeyTop<MyVrellVC>() != nullptr; });
  comments.reset();
  feedTab.reset();

  // Logged out from the menu; the service restarts on the same data folder meanwhile; signed in
  // again by password, the member finds everything written still there.
  home.reset();
  journeyLogOutFromTheMenu();
  EXPECT_FALSE(currentUser);
  journeyWait([&] { return journeyRootAs<IntroPageVC>() != nullptr; });
  stopService();
  startService();
  journeySignInThroughTheForm("demo", kDemoPassword);
  EXPECT_EQ(currentUser->id, memberID);
  home = journeyHome();
  for (auto page : {FeedContent::Page::women, FeedContent::Page::men})
    for (int list = 0; list < 2; ++list)
      for (const auto& offered : home->content().voteItems(page, list))
        EXPECT_NE(offered->voteID, votedID) << "a vote cast is not asked for again";

  profile = journeyOpenProfile(followedID);
  EXPECT_TRUE(profile->_user->isFollowing);
  driver().goBack();
  settle();
  profile.reset();

  // The new picture is the member's own, from the service, square as it was picked.
  profile = journeyOpenProfile(memberID);
  ASSERT_TRUE(profile->_user->profileImageURL);
  EXPECT_TRUE(profile->_user->profileImageURL->ends_with(pictureFile));
  journeyWait([&] { return profile->shownPicture() != nullptr; });
  EXPECT_EQ(profile->shownPicture()->pixelWidth(), 480);
  EXPECT_EQ(profile->shownPicture()->pixelHeight(), 480);
  driver().goBack();
  settle();
  profile.reset();

  lookbooks = journeyOpenLookbooks();
  std::shared_ptr<FolioItem> kept;
  journeyWait([&] {
    for (const auto& folio : lookbooks->folioItems())
      if (folio->id == lookbookID)
        kept = folio;
    return kept != nullptr;
  });
  EXPECT_EQ(kept->title, lookbookTitle);
  ASSERT_EQ(kept->clothItems.size(), 2u);
  EXPECT_EQ(kept->clothItems[0]->id, firstItem);
  EXPECT_EQ(kept->clothItems[1]->id, secondItem);
  driver().goBack();
  settle();
  lookbooks.reset();

  auto keptPost = journeyPostOnTheFeedTab(caption);
  EXPECT_EQ(keptPost->id, posted->id);
  ASSERT_EQ(keptPost->imagesInfo.size(), 1u);
  ASSERT_EQ(keptPost->imagesInfo[0]->tags.size(), 1u);
  EXPECT_EQ(keptPost->imagesInfo[0]->tags[0]->title, "Linen shirt");
  EXPECT_DOUBLE_EQ(keptPost->imagesInfo[0]->tags[0]->xPosition, 0.25);
  auto keptRow = std::dynamic_pointer_cast<PostTableCell>(
      journeyTop<MyVrellVC>()->feedTableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(keptRow);
  screen().tap(*keptRow->commentButton());
  comments = journeyAwaitTop<CommentVC>();
  journeyWait([&] {
    for (const auto& shown : comments->comments())
      if (shown->caption == comment)
        return true;
    return false;
  });
}

// A like given on the feed tab is the member's in every list of posts: the author's posts,
// opened from the author's profile, and the posts that tag a designer's item show the full heart
// and the count with it. A tap on that heart unlikes, on the service too, and the next likes.
TEST_F(JourneyScreensTest, ALikeFromTheFeedShowsInTheAuthorsAndTheDesignersPostsWhereATapUnlikes) {
  journeySignInThroughTheForm("demo", kDemoPassword);
  const auto member = std::stoll(currentUser->id);
  journeyHome();
  journeyShowTab(2);
  auto feedTab = journeyAwaitTop<MyVrellVC>();
  journeyWait([&] { return !feedTab->posts().empty(); });

  // Another member's post, not liked yet, that tags a designer's item.
  const std::string designerOf =
      "SELECT i.designer_id FROM post_images m JOIN post_tags t ON t.image_id = m.id JOIN items i "
      "ON i.name = t.title WHERE m.post_id = ? LIMIT 1";
  std::shared_ptr<Post> liked;
  std::int64_t designer = -1;
  for (const auto& post : feedTab->posts()) {
    if (post->isFavorited || !post->byUserID || *post->byUserID == currentUser->id)
      continue;
    designer = journeyCount(designerOf, {std::stoll(post->id)});
    if (designer > 0) {
      liked = post;
      break;
    }
  }
  ASSERT_TRUE(liked) << "the sample feed has such a post";
  const std::string likedID = liked->id;
  const std::int64_t count = liked->likeCount;
  liked.reset();
  const auto likes = [&] {
    return journeyCount("SELECT count(*) FROM post_likes WHERE user_id = ? AND post_id = ?",
                        {member, std::stoll(likedID)});
  };
  // The post as a list holds it now, and how its row shows it, scrolled into sight.
  const auto postIn = [&](const std::vector<std::shared_ptr<Post>>& posts) {
    auto found = std::find_if(posts.begin(), posts.end(),
                              [&](const auto& post) { return post->id == likedID; });
    return found == posts.end() ? nullptr : *found;
  };
  const auto heartIn = [&](kit::TableView& table, const std::vector<std::shared_ptr<Post>>& posts) {
    auto shown = journeyRowOf(table, posts, likedID);
    return shown ? std::pair{shown->likeButton()->isSelected(), shown->likeLabel()->text()}
                 : std::pair{false, std::string("<no row>")};
  };
  const auto withLike = std::pair{true, postLikeText(count + 1)};
  const auto withoutLike = std::pair{false, postLikeText(count)};

  auto row = journeyRowOf(*feedTab->feedTableView(), feedTab->posts(), likedID);
  ASSERT_TRUE(row);
  screen().tap(*row->likeButton());
  journeyWait([&] { return likes() == 1 && postIn(feedTab->posts())->likeCount == count + 1; });

  // Each list shows the like as the member's, with its count. No screen opens a designer's posts
  // yet: the list is shown as its opener would show it.
  auto designerPosts =
      std::make_shared<UserPostTableVC>(std::to_string(designer), UserType::designer);
  pushOrPresent(*feedTab, designerPosts, true);
  journeyWait([&] { return postIn(designerPosts->posts()) != nullptr; });
  EXPECT_EQ(heartIn(*designerPosts->postTableView(), designerPosts->posts()), withLike)
      << "the designer's posts";
  screen().tap(By::identifier(designerPosts->className() + ".back"));
  journeyWait([&] { return journeyTop<MyVrellVC>() == feedTab; });
  designerPosts.reset();

  // The author's posts, from their name on the row and the post count on their profile.
  row = journeyRowOf(*feedTab->feedTableView(), feedTab->posts(), likedID);
  ASSERT_TRUE(row);
  screen().tap(*row->usernameLabel());
  auto profile = journeyAwaitTop<UserProfileVC>();
  const auto counted = support::ScreenDriver::frameInWindow(*profile->postNumberLabel());
  screen().tapAt({counted.origin.x + 4, counted.origin.y + counted.size.height / 2});
  auto authorPosts = journeyAwaitTop<UserPostTableVC>();
  journeyWait([&] { return postIn(authorPosts->posts()) != nullptr; });
  EXPECT_EQ(heartIn(*authorPosts->postTableView(), authorPosts->posts()), withLike)
      << "the author's posts";

  // A tap on the full heart unlikes, on the service too, and the row shows its answer.
  row = journeyRowOf(*authorPosts->postTableView(), authorPosts->posts(), likedID);
  ASSERT_TRUE(row);
  screen().tap(*row->likeButton());
  // Once the answer is in, the feed holds the post as settled too, whether or not a row of it was
  // still drawn.
  journeyWait([&] {
    const auto inFeed = postIn(feedTab->posts());
    return likes() == 0 && !inFeed->isFavorited && inFeed->likeCount == count;
  });
  EXPECT_EQ(heartIn(*authorPosts->postTableView(), authorPosts->posts()), withoutLike);
  // And the empty heart likes again.
  row = journeyRowOf(*authorPosts->postTableView(), authorPosts->posts(), likedID);
  ASSERT_TRUE(row);
  screen().tap(*row->likeButton());
  journeyWait([&] { return likes() == 1 && postIn(authorPosts->posts())->isFavorited; });
  EXPECT_EQ(heartIn(*authorPosts->postTableView(), authorPosts->posts()), withLike);
}

// The member's own profile, opened from the menu, counts a photo the member has just posted on
// the feed tab.
TEST_F(JourneyScreensTest, TheOwnProfileCountsAPhotoJustPosted) {
  journeySignInThroughTheForm("demo", kDemoPassword);
  journeyHome();
  const auto before = journeyOwnPostCountFromTheMenu();
  ASSERT_FALSE(before.empty());
  journeyShowTab(2);
  auto feedTab = journeyAwaitTop<MyVrellVC>();
  const std::string caption = "Just posted";
  journeyPostAPhoto(*feedTab, caption);
  ASSERT_FALSE(journeyPostOnTheFeedTab(caption)->id.empty());
  EXPECT_EQ(journeyOwnPostCountFromTheMenu(), std::to_string(std::stoll(before) + 1));
}

}  // namespace
