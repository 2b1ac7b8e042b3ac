/*
 * Drives the home screen, FeedVC, against the loopback server and checks what a person sees. This
 * covers the loading cover held by the gated replies, the failure text and reload on a tab or app
 * return, the header's video and slideshow with its links and designers, each section's taps, and
 * the carousel vote. It also covers the posts table's order, deletes, updates and place as the
 * home scrolls, wheels or is pulled. The fixture answers featured categories empty by default,
 * signs in before showing, counts the eight content requests, and at teardown drops the
 * currentFeedVC global and checks that no video decoder thread is left.
 */
#include "src/discovery/FeedVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewWaterfallLayout.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/InFlight.hpp"
#include "src/app/AppAssets.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/discovery/FeedSectionCollectionCell.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/posts/PostFeedActions.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/DesignerListVC.hpp"
#include "src/shop/ShopScreens.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::HeldReply;
using support::LoopbackServer;
using tavlin::FeedVC;

class FeedVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The designer lists open through the register of screens.
    tavlin::registerShopScreens();
    // The featured categories answer, empty, unless a test says otherwise: without them the
    // screen says its content could not be had.
    server().reply("/apis/getFeaturedWomen", json{{"data", json::array()}});
  }
  // Every content request of the screen: one for the featured categories, one for countries,
  // two texts, the two slide lists and the two vote carousels.
  static constexpr std::size_t kContentRequests = 8;

  // Signed in, as the home is seen: signed out the vote carousels answer without a request.
  std::shared_ptr<FeedVC> showFeed() {
    signIn();
    auto feed = push(std::make_shared<FeedVC>());
    return feed;
  }

  // Waits until the screen's requests have all reached the server and their answers are in.
  void awaitReplies(const std::shared_ptr<FeedVC>& feed, bool coverGone) {
    // Counting the requests first keeps the cover check from passing too early. With coverGone
    // false it waits for the cover to be up; with true, for it to be gone.
    ASSERT_TRUE(server().waitForRequests(kContentRequests));
    waitFor([&] {
      settle();
      return feed->isLoadingCoverShown() != coverGone;
    });
    queue().runFor(1);  // the cover's fade
    settle();
  }

  // The home with enough countries for its pages to scroll, loaded, and a post written in this
  // run added to its posts table.
  std::shared_ptr<FeedVC> showScrollingFeedWithAPost(std::shared_ptr<kit::Image> image = nullptr) {
    json countries = json::array();
    for (int i = 0; i < 30; ++i)
      countries.push_back({{"country", "Country " + std::to_string(i)}});
    server().reply("/apis/countryDesigners", json{{"data", countries}});
    auto feed = showFeed();
    awaitReplies(feed, true);
    auto post = std::make_shared<tavlin::Post>("p-1");
    post->timestamp = 100;
    post->byUserID = "u-42";
    post->byUsername = "maker";
    post->caption = "Written in this run";
    post->image = std::move(image);
    // The post goes in through add, as in the other post tests. The settle lets the posts table
    // take its row before the tests measure it.
    feed->add(post);
    settle();
    return feed;
  }

  void TearDown() override {
    // Reset before the base teardown: otherwise the global would keep the screen, and the header
    // players' threads checked below end only once its views are gone.
    tavlin::currentFeedVC.reset();
    ScreenTestEnvironment::TearDown();
    // The header players' threads end once their views are gone.
    EXPECT_TRUE(support::eventually([] { return kit::VideoDecoder::runningWorkers() == 0; }))
        << "a video player's thread did not end";
  }

  // Both pages' header replies: a video for each, from addresses that never answer, so the
  // players stay where the screen puts them.
  void feedHeaderVideos() {
    server().reply("/women.mkv", LoopbackServer::Reply::hang());
    server().reply("/men.mkv", LoopbackServer::Reply::hang());
    for (const auto& [path, file] : {std::pair{"/apis/getFeaturedHeadSectionWomen", "/women.mkv"},
                                     std::pair{"/apis/getFeaturedHeadSectionMen", "/men.mkv"}})
      server().reply(
          path, json{{"response",
                      {{"type", 1},
                       {"video", json::array({{{"file", server().url(file)}, {"thumb", ""}}})}}}});
  }

  static kit::VideoPlayerView::Status feedHeaderStatus(const std::shared_ptr<FeedVC>& feed,
                                                       int page) {
    const auto header = feed->headerView(page);
    // A missing header reads as failed, so a test expecting playing or paused fails instead of
    // dereferencing null.
    return header ? header->videoContainer()->status() : kit::VideoPlayerView::Status::failed;
  }

  // The alert or sheet on top, if any.
  std::shared_ptr<kit::AlertController> feedAlert() {
    // Only an AlertController on top counts; any other presented screen gives null.
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  }

  // A vote item with no picture, enough for a card's title and the vote request's vote_id.
  static json feedVoteItem(const std::string& id, const std::string& voteID) {
    return {{"item_id", id},
            {"vote_id", voteID},
            {"item_name", "Coat " + id},
            {"designer_username", "atelier"},
            {"item_price", "120"}};
  }
};

TEST_F(FeedVCTest, TheCoverStaysUntilTheCountryListAnswersAndGoesWhenItFails) {
  HeldReply countries(json{{"data", json::array({{{"country", "Italy"}}})}});
  server().reply("/apis/countryDesigners", countries.handler());
  auto feed = showFeed();
  ASSERT_TRUE(server().waitForRequests(kContentRequests));
  // Waits for two of the other gated loads. A further second would be enough for a cover fade, so
  // a cover still up at that point is held by the countries.
  waitFor([&] {
    settle();
    return feed->content().isLoaded(tavlin::FeedContent::Load::voteItems1) &&
           feed->content().isLoaded(tavlin::FeedContent::Load::featured);
  });
  queue().runFor(1);
  EXPECT_TRUE(feed->isLoadingCoverShown()) << "the other requests answered, the countries not";
  EXPECT_FALSE(feed->content().isReadyForDisplay());

  // Releasing the reply is enough: readiness follows, and a second later the cover has gone and
  // the one country is there.
  countries.release();
  waitFor([&] {
    settle();
    return feed->content().isReadyForDisplay();
  });
  queue().runFor(1);
  EXPECT_FALSE(feed->isLoadingCoverShown());
  ASSERT_EQ(feed->content().countries().size(), 1u);
}

TEST_F(FeedVCTest, AFailedCountryReplyStillTakesTheCoverAway) {
  // A 500 still counts as the country load. The cover goes and the country section stays empty, as
  // FeedContentTest shows for an empty reply.
  server().reply("/apis/countryDesigners", LoopbackServer::Reply::raw("down", 500));
  auto feed = showFeed();
  awaitReplies(feed, true);
  EXPECT_FALSE(feed->isLoadingCoverShown());
  EXPECT_TRUE(feed->content().countries().empty());
}

TEST_F(FeedVCTest, ContentThatCouldNotBeHadSaysSoAndIsAskedForAgainWhenTheTabComesBack) {
  tavlin::registerAppAssets();
  signIn();
  // Dropping the featured reply is what makes this first round fail.
  server().reply("/apis/getFeaturedWomen", LoopbackServer::Reply::drop());
  // The pages have no header, by the service's word: a header whose request failed is asked for
  // again at each return (another test's matter), and would be counted here whenever its failure
  // came in.
  for (const char* path : {"/apis/getFeaturedHeadSectionWomen", "/apis/getFeaturedHeadSectionMen"})
    server().reply(path, json{{"response", {{"type", 0}}}});
  // Every request the screen sent has had its reply handled: nothing of a round is still on its
  // way when the next one is counted.
  const auto answered = [&] {
    settle();
    return tavlin::ApiRequest::awaitingReplies() == 0;
  };
  auto feed = std::make_shared<FeedVC>();
  // Shown in a tab bar at tab 0, so tapping the Shop tab and back is a real leave and return of
  // the screen.
  apptest::showInTabBar(window(), 0, feed);
  settle();
  ASSERT_TRUE(server().waitForRequests(kContentRequests));
  waitFor([&] {
    settle();
    return screen().exists(By::text(FeedVC::kFailureText));
  });
  waitFor(answered);
  // After a failure, the cover stays over the empty pages but the spinner stops and no See more
  // cell shows, so nothing of the pages reads as content.
  EXPECT_TRUE(feed->isLoadingCoverShown()) << "the cover stays over the empty pages";
  EXPECT_FALSE(feed->loadingIndicator()->isAnimating());
  EXPECT_FALSE(screen().exists(By::text(tavlin::SeeMoreCollectionCell::kText)));

  // Away to the Shop tab and back, with the service answering again.
  HeldReply featured(
      json{{"data", json::array({{{"category_id", "c-1"}, {"category_name", "Coats"}}})}});
  server().reply("/apis/getFeaturedWomen", featured.handler());
  const auto before = server().requestCount();
  apptest::tapTab(screen(), 1);
  apptest::tapTab(screen(), 0);
  settle();
  // The return asks for all eight again, counted from before the tab switch.
  ASSERT_TRUE(server().waitForRequests(before + kContentRequests));
  EXPECT_FALSE(screen().exists(By::text(FeedVC::kFailureText))) << "not while loading again";
  EXPECT_TRUE(feed->loadingIndicator()->isAnimating());
  featured.release();
  waitFor([&] {
    settle();
    return !feed->isLoadingCoverShown();
  });
  EXPECT_FALSE(screen().exists(By::text(FeedVC::kFailureText)));
  // The released reply's one category reaches the women's page.
  ASSERT_EQ(feed->content().featuredCategories(tavlin::FeedContent::Page::women).size(), 1u);
  waitFor(answered);

  // Loaded, the content is not asked for again.
  const auto loaded = server().requestCount();
  apptest::tapTab(screen(), 1);
  apptest::tapTab(screen(), 0);
  settle();
  queue().runFor(1);
  // The paths seen so far go into the failure message, to show which request came again.
  std::string paths;
  for (const auto& request : server().requests())
    paths += "\n  " + request.path;
  EXPECT_EQ(server().requestCount(), loaded) << "before: " << before << paths;
}

TEST_F(FeedVCTest, BackInTheAppTheContentThatFailedIsAskedForAgain) {
  // A 500 with a fail status makes the featured load fail, so the failure text shows.
  server().reply("/apis/getFeaturedWomen", json{{"status", "fail"}}, 500);
  auto feed = showFeed();
  ASSERT_TRUE(server().waitForRequests(kContentRequests));
  waitFor([&] {
    settle();
    return screen().exists(By::text(FeedVC::kFailureText));
  });
  // Answered again, empty. Passing through background and foreground is what asks for it.
  server().reply("/apis/getFeaturedWomen", json{{"data", json::array()}});
  kit::Application::shared().enterBackground();
  kit::Application::shared().enterForeground();
  awaitReplies(feed, true);
  EXPECT_FALSE(screen().exists(By::text(FeedVC::kFailureText)));
  EXPECT_TRUE(screen().exists(By::text(tavlin::SeeMoreCollectionCell::kText)))
      << "the empty pages show, as the service gave them";
}

TEST_F(FeedVCTest, HeaderSlidesThatFailedAreAskedForAgainWhenTheTabComesBack) {
  tavlin::registerAppAssets();
  // Two slides without files, each with a designer, for the second round once the service is back.
  const json slides = {{"response",
                        {{"type", 2},
                         {"slideshow", json::array({{{"file", ""}, {"designer_id", "d-1"}},
                                                    {{"file", ""}, {"designer_id", "d-2"}}})}}}};
  // With the whole service down, and with only the headers' requests failing.
  for (const bool contentFails : {true, false}) {
    SCOPED_TRACE(contentFails ? "service down" : "headers failed");
    signIn();
    // The counter is a shared atomic, so the server's handlers can count from whatever thread
    // serves them and the test can read it after.
    auto headersAsked = std::make_shared<std::atomic<int>>(0);
    for (const char* path :
         {"/apis/getFeaturedHeadSectionWomen", "/apis/getFeaturedHeadSectionMen"})
      server().reply(path, [headersAsked](const LoopbackServer::Request&) {
        ++*headersAsked;
        return LoopbackServer::Reply::drop();
      });
    if (contentFails)
      server().reply("/apis/getFeaturedWomen", LoopbackServer::Reply::drop());
    auto feed = std::make_shared<FeedVC>();
    apptest::showInTabBar(window(), 0, feed);
    // A header counts as shown only when it exists, sits in a superview and has height; if any one
    // of these fails, it is not on screen.
    const auto headerShown = [&](int page) {
      const auto header = feed->headerView(page);
      return header && header->superview() && header->frame().height() > 0;
    };
    // Both failures in: the pages have taken their headers' room away.
    const auto headerRoom = [&](int page) {
      return std::dynamic_pointer_cast<kit::CollectionViewWaterfallLayout>(
                 feed->pageView(page)->collectionViewLayout())
          ->headerHeight;
    };
    // Both header requests must have come and both rooms must be closed. The content's load must
    // also be over: the failure text when the featured categories were dropped too, the cover gone
    // otherwise.
    waitFor([&] {
      settle();
      // and the content's load over, failed or shown.
      return *headersAsked == 2 && headerRoom(0) == 0 && headerRoom(1) == 0 &&
             (contentFails ? screen().exists(By::text(FeedVC::kFailureText))
                           : !feed->isLoadingCoverShown());
    });
    EXPECT_FALSE(headerShown(0));
    EXPECT_FALSE(headerShown(1));

    // The service is back; away to the Shop tab and home again.
    server().reply("/apis/getFeaturedHeadSectionWomen", slides);
    server().reply("/apis/getFeaturedHeadSectionMen", slides);
    server().reply("/apis/getFeaturedWomen", json{{"data", json::array()}});
    // Leaving for tab 1 and coming back asks for the failed headers again. The wait below needs
    // two slides in each header and the cover gone.
    apptest::tapTab(screen(), 1);
    apptest::tapTab(screen(), 0);
    waitFor([&] {
      settle();
      return !feed->isLoadingCoverShown() && feed->headerView(0) && feed->headerView(1) &&
             feed->headerView(0)->slideCount() == 2 && feed->headerView(1)->slideCount() == 2;
    });
    EXPECT_TRUE(headerShown(0));
    EXPECT_TRUE(headerShown(1));
    // Dropped so that the next round's screen is the only one in the global.
    tavlin::currentFeedVC.reset();
  }
}

TEST_F(FeedVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  HeldReply countries(json{{"data", json::array()}});
  server().reply("/apis/countryDesigners", countries.handler());
  {
    auto feed = showFeed();
    ASSERT_TRUE(server().waitForRequests(kContentRequests));
    // goBack takes the screen off the stack while its country reply is still held.
    driver().goBack();
    settle();
  }
  tavlin::currentFeedVC.reset();
  queue().runFor(1);
  // One dispose log shows the screen was destroyed before its reply came.
  EXPECT_EQ(logged("FeedVC", "dispose"), 1);
  // The held country reply comes after. The second's run lets it be handled with no screen to take
  // it.
  countries.release();
  queue().runFor(1);
}

TEST_F(FeedVCTest, EachPageShowsItsOwnTextsAndTheCountries) {
  // Answers by the request's type, so each page's voting chip reads its own title.
  server().reply("/apis/textContent", [](const LoopbackServer::Request& request) {
    const bool women = request.json().value("type", "") == "Women";
    return LoopbackServer::Reply::json(
        {{"data",
          {{"voting_text",
            {{"title", women ? "Vote for her" : "Vote for him"}, {"text", "Pick one"}}},
           {"home_country_text", {{"title", "Around the world"}}}}}});
  });
  server().reply("/apis/countryDesigners", json{{"data", json::array({{{"country", "Italy"}}})}});
  auto feed = showFeed();
  awaitReplies(feed, true);
  // The voting chip joins title and text with a newline.
  EXPECT_TRUE(screen().exists(By::text("Vote for her\nPick one")));
  // The countries are at the end of the page, under their title; how far down depends on whether
  // the header (which this server does not answer) has been taken away yet.
  auto women = screen().find<kit::CollectionView>(By::identifier(FeedVC::kPageIdentifiers[0]));
  ASSERT_TRUE(women);
  // The country list is the page's last section; the largest offset brings it into view.
  women->setContentOffset(women->maximumContentOffset());
  settle();
  EXPECT_TRUE(screen().exists(By::text("Around the world")));
  EXPECT_TRUE(screen().exists(By::text("Italy")));
  // The empty top chip falls back to the house text.
  EXPECT_TRUE(screen().exists(By::text(tavlin::FeedContent::kDefaultChipText)));

  // Pages over to the men's side; a second lets the paging finish.
  screen().tap(By::identifier(FeedVC::kTabButtonIdentifiers[1]));
  queue().runFor(1);
  // The men's text holds nothing back, so it may still be on its way when the cover goes.
  waitFor([&] {
    settle();
    return screen().exists(By::text("Vote for him\nPick one"));
  });
  EXPECT_TRUE(screen().exists(By::text("Vote for him\nPick one")));
}

TEST_F(FeedVCTest, TheTitlesPageBetweenWomenAndMen) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  EXPECT_EQ(feed->visiblePage(), 0);
  screen().tap(By::identifier(FeedVC::kTabButtonIdentifiers[1]));
  // A second for the paging after each title tap.
  queue().runFor(1);
  settle();
  EXPECT_EQ(feed->visiblePage(), 1);
  auto indicator = screen().find(By::identifier(FeedVC::kIndicatorIdentifier));
  // The indicator sits under the second title at half the window's width. FeedPagerTest puts it at
  // 187.5 for a width of 375.
  EXPECT_DOUBLE_EQ(indicator->frame().origin.x, window().bounds().width() / 2);
  screen().tap(By::identifier(FeedVC::kTabButtonIdentifiers[0]));
  queue().runFor(1);
  settle();
  EXPECT_EQ(feed->visiblePage(), 0);
  // The shown screen is the one held in currentFeedVC.
  EXPECT_EQ(tavlin::currentFeedVC, feed);
}

TEST_F(FeedVCTest, TheHeaderVideoFollowsThePageOnScreen) {
  feedHeaderVideos();
  auto feed = showFeed();
  awaitReplies(feed, true);
  // Both players must be initialised before their states mean anything. Then the women's plays
  // muted and the men's waits paused.
  waitFor([&] {
    settle();
    return feed->headerView(0) && feed->headerView(1) &&
           feed->headerView(0)->videoIsInitialized() && feed->headerView(1)->videoIsInitialized();
  });
  using Status = kit::VideoPlayerView::Status;
  EXPECT_EQ(feedHeaderStatus(feed, 0), Status::playing) << "the women's page is on screen";
  EXPECT_EQ(feedHeaderStatus(feed, 1), Status::paused) << "the men's page is off screen";
  EXPECT_TRUE(feed->headerView(0)->videoContainer()->isMuted());

  screen().tap(By::identifier(FeedVC::kTabButtonIdentifiers[1]));
  queue().runFor(1);
  settle();
  EXPECT_EQ(feedHeaderStatus(feed, 0), Status::paused);
  EXPECT_EQ(feedHeaderStatus(feed, 1), Status::playing);

  // Leaving the screen pauses what plays.
  push(std::make_shared<kit::ViewController>());
  // Checked straight after the push, with no settle: the pause comes with the push itself.
  EXPECT_EQ(feedHeaderStatus(feed, 1), Status::paused);
}

TEST_F(FeedVCTest, ASlideShowHeaderStartsInTheMiddleAndItsLinksAskFirst) {
  json slides = json::array();
  // Three slides with no picture and a blank designer. The first links to a web address; the other
  // two link to one that is not.
  for (int i = 0; i < 3; ++i)
    slides.push_back({{"file", ""},
                      {"designer_id", "  "},
                      {"file_link", i == 0 ? "https://shop.example.com/spring" : "javascript:x"}});
  server().reply("/apis/getFeaturedHeadSectionWomen",
                 json{{"response", {{"type", 2}, {"slideshow", slides}}}});
  // The men's header reply has no slides, so that page ends with no header, which the wait below
  // accepts in any of three forms.
  server().reply("/apis/getFeaturedHeadSectionMen", json{{"response", {{"type", 0}}}});
  std::vector<std::string> opened;
  // The opener records each address and reports it opened, so no browser is started.
  kit::ExternalBrowser::setOpener(
      [&](const std::string& url, kit::ExternalBrowser::Completion done) {
        opened.push_back(url);
        done(true);
      });
  auto feed = showFeed();
  awaitReplies(feed, true);
  waitFor([&] {
    settle();
    return feed->headerView(0) && feed->headerView(0)->slideCount() == 3;
  });
  auto header = feed->headerView(0);
  auto slidesView = header->collectionView();
  // 93 items are the three slides repeated 31 times. An offset of 45 widths is 15 whole
  // repetitions in, the start of the middle one. So row 45 shows slide 1 of 3, with a web link,
  // and row 46 shows slide 2, whose link is not a web address.
  EXPECT_EQ(slidesView->numberOfItemsInSection(0), 93);
  EXPECT_DOUBLE_EQ(slidesView->contentOffset().x, 45 * slidesView->frame().width());
  EXPECT_EQ(header->imagePageIndicatorLabel()->text(), "1/3");
  // The men's page has no header at all.
  waitFor([&] {
    settle();
    return !feed->headerView(1) || feed->headerView(1)->frame().height() == 0 ||
           !feed->headerView(1)->superview();
  });

  // A blank designer falls through to the link, which opens only once confirmed.
  driver().tapItem(*slidesView, kit::IndexPath::forItem(45, 0));
  settle();
  auto alert = feedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Open in Browser");
  EXPECT_EQ(alert->message(), "This will open your browser and leave Tavlin. Are you sure?");
  driver().tapAlertAction("Yes");
  settle();
  EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example.com/spring"});

  // A link that is no web address is ignored.
  driver().tapItem(*slidesView, kit::IndexPath::forItem(46, 0));
  settle();
  EXPECT_FALSE(feedAlert());
}

// A slide's link leaves as every link of the app does: bare or in capitals alike, never one with
// a user name before its host.
TEST_F(FeedVCTest, AHeaderSlideOpensItsLinkByTheOneRule) {
  // leavingLinks gives the shared link cases, and expectLinksLeaveByTheOneRule checks what the
  // opener got. This test only supplies how to tap a case's slide.
  const auto& links = support::leavingLinks();
  json slides = json::array();
  // One slide for each case, in order, each with an empty designer so that a tap goes to the link.
  for (const auto& c : links)
    slides.push_back({{"file", ""}, {"designer_id", ""}, {"file_link", c.link}});
  server().reply("/apis/getFeaturedHeadSectionWomen",
                 json{{"response", {{"type", 2}, {"slideshow", slides}}}});
  server().reply("/apis/getFeaturedHeadSectionMen", json{{"response", {{"type", 0}}}});
  support::BrowserOpener opener;
  auto feed = showFeed();
  awaitReplies(feed, true);
  const auto count = static_cast<int>(links.size());
  waitFor([&] {
    settle();
    return feed->headerView(0) && feed->headerView(0)->slideCount() == count;
  });
  auto slidesView = feed->headerView(0)->collectionView();
  // The slides repeat around the middle, where the first one shows.
  const int first = static_cast<int>(slidesView->contentOffset().x / slidesView->frame().width());
  ASSERT_EQ(feed->headerView(0)->imagePageIndicatorLabel()->text(), "1/" + std::to_string(count));
  // The whole number of page widths in the offset is the row where the first slide shows. A case
  // at index i in links is then at row first plus i, found by matching its link.
  support::expectLinksLeaveByTheOneRule(driver(), opener, [&](const std::string& link) {
    const auto at =
        std::find_if(links.begin(), links.end(), [&](const auto& c) { return c.link == link; }) -
        links.begin();
    driver().tapItem(*slidesView, kit::IndexPath::forItem(first + static_cast<int>(at), 0));
  });
}

TEST_F(FeedVCTest, AHeaderSlideOpensItsDesignerFromTheCacheOrTheService) {
  json slides = json::array();
  // d-1 is cached, " d-2\n" needs trimming before it is asked for, and d-3 is refused by the
  // service below.
  for (const char* designer : {"d-1", " d-2\n", "d-3"})
    slides.push_back(
        {{"file", ""}, {"designer_id", designer}, {"file_link", "https://shop.example.com/look"}});
  server().reply("/apis/getFeaturedHeadSectionWomen",
                 json{{"response", {{"type", 2}, {"slideshow", slides}}}});
  server().reply("/apis/getDesignerInfo", [](const LoopbackServer::Request& request) {
    const auto id = request.json().value("designer_id", "");
    // Only d-2 gets designer data; any other id gets a fail status.
    if (id != "d-2")
      return LoopbackServer::Reply::json({{"status", "fail"}});
    return LoopbackServer::Reply::json(
        {{"data", {{"designer_id", id}, {"designer_name", "Vera"}}}});
  });
  auto cached = tavlin::Designer::make("d-1", "orre");
  // Stamped now, so the cached designer opens without a request, as the empty request list below
  // shows.
  cached->networkUpdateTimestamp = kit::Date::now();
  tavlin::Factory::shared().add(cached);
  std::vector<std::string> opened;
  // Records each designer opened and returns a bare screen in place of the designer page.
  tavlin::Screens::shared().makeDesignerVC = [&](std::shared_ptr<tavlin::Designer> designer) {
    opened.push_back(designer->id);
    return std::make_shared<kit::ViewController>();
  };
  auto feed = showFeed();
  awaitReplies(feed, true);
  waitFor([&] {
    settle();
    return feed->headerView(0) && feed->headerView(0)->slideCount() == 3;
  });
  auto slidesView = feed->headerView(0)->collectionView();
  // The ids that the designer requests carried, in the order sent.
  const auto designerRequests = [&] {
    std::vector<std::string> ids;
    for (const auto& request : server().requests())
      if (request.path == "/apis/getDesignerInfo")
        ids.push_back(request.json().value("designer_id", ""));
    return ids;
  };
  const auto tapSlide = [&](int row) {
    driver().tapItem(*slidesView, kit::IndexPath::forItem(row, 0));
    settle();
  };

  // A designer the app already holds opens at once; the slide's link is not offered.
  tapSlide(45);
  // Row 45 is slide one, d-1, because the slides repeat around the middle as in the slideshow test
  // above.
  EXPECT_EQ(opened, std::vector<std::string>{"d-1"});
  EXPECT_TRUE(designerRequests().empty());
  EXPECT_FALSE(feedAlert());
  driver().goBack();
  settle();

  // Another is asked for by its trimmed identifier, under the overlay.
  tapSlide(46);
  // Row 46 is slide two, and its id reaches the service as "d-2".
  EXPECT_TRUE(screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));
  waitFor([&] {
    settle();
    return opened.size() == 2;
  });
  EXPECT_EQ(opened.back(), "d-2");
  EXPECT_EQ(designerRequests(), std::vector<std::string>{"d-2"});
  EXPECT_FALSE(screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));
  driver().goBack();
  settle();

  // One that cannot be loaded closes the overlay and opens nothing.
  tapSlide(47);
  // Row 47 is d-3: the second designer request fails, the overlay goes, and the count of opened
  // screens stays at two.
  waitFor([&] {
    settle();
    return designerRequests().size() == 2 &&
           !screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier));
  });
  queue().runFor(1);
  settle();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_FALSE(feedAlert());
  // The home stays on top: nothing was pushed for d-3, and the link's alert was not offered
  // either.
  EXPECT_EQ(driver().visibleNavigationController()->topViewController(), feed);
}

TEST_F(FeedVCTest, EachSectionOpensItsScreen) {
  // data fills the featured grid and top fills the top grid, one category each, so the section
  // taps below can tell them apart.
  server().reply("/apis/getFeaturedWomen",
                 json{{"data", json::array({{{"category_id", "c-1"}, {"category_name", "Coats"}}})},
                      {"top", json::array({{{"category_id", "c-2"}, {"category_name", "Hats"}}})}});
  server().reply("/apis/getFeaturedItems", json{{"data", json::array()}});
  server().reply("/apis/countryDesigners", json{{"data", json::array({{{"country", "Italy"}}})}});
  server().reply(
      "/apis/votingList",
      json{{"data",
            {{"women", json::array({feedVoteItem("i-1", "v-1")})}, {"men", json::array()}}}});
  // Opening the whole vote list asks for seeMoreItems, and its title becomes the list's title.
  server().reply("/apis/seeMoreItems", json{{"title", "More to vote on"}, {"data", json::array()}});
  auto feed = showFeed();
  awaitReplies(feed, true);
  auto women = feed->pageView(0);
  // Taps the item, waits until another screen is on top, goes back, and returns that screen for
  // the checks.
  const auto openAndReturn = [&](int section, int item) {
    driver().tapItem(*women, kit::IndexPath::forItem(item, section));
    waitFor([&] {
      settle();
      return driver().visibleNavigationController()->topViewController() != feed;
    });
    auto top = driver().visibleNavigationController()->topViewController();
    driver().goBack();
    settle();
    return top;
  };
  auto top = std::dynamic_pointer_cast<tavlin::CollectionsVC>(
      openAndReturn(tavlin::FeedContent::topCategoryGrid, 0));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->collectionTitle, "Hats");
  // A top category opens as featured.
  EXPECT_TRUE(top->isFeatured);
  auto all = std::dynamic_pointer_cast<tavlin::CollectionsVC>(
      openAndReturn(tavlin::FeedContent::featuredCategoryGrid, 0));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->collectionTitle, "Coats");
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::DesignerListVC>(
      openAndReturn(tavlin::FeedContent::countryList, 1)));

  // The teaser card answers its own tap.
  women->setContentOffset({0, 0});
  settle();
  // The page is back at its top, where the teaser cell is laid out, so cellForItem finds it.
  auto teaser = std::static_pointer_cast<tavlin::FeedSectionCollectionCell>(
      women->cellForItem(kit::IndexPath::forItem(0, tavlin::FeedContent::designerTeaser)));
  ASSERT_TRUE(teaser);
  screen().tap(*teaser->container());
  waitFor([&] {
    settle();
    return driver().visibleNavigationController()->topViewController() != feed;
  });
  auto designers = std::dynamic_pointer_cast<tavlin::DesignerListVC>(
      driver().visibleNavigationController()->topViewController());
  ASSERT_TRUE(designers);
  // The teaser on the women's page opens the women's designer list.
  EXPECT_EQ(designers->designerListType(), tavlin::DesignerListType::women);
  driver().goBack();
  settle();

  // A vote card opens its item.
  auto carousel = std::static_pointer_cast<tavlin::VoteItemSlideCollectionCell>(
      women->cellForItem(kit::IndexPath::forItem(0, tavlin::FeedContent::firstVotes)));
  ASSERT_TRUE(carousel);
  EXPECT_EQ(carousel->gender(), "Women");
  std::vector<std::string> items;
  // Records the item opened and returns a bare screen instead of the item's page.
  tavlin::Screens::shared().makeClothItemDetailVC = [&](std::shared_ptr<tavlin::ClothItem> item) {
    items.push_back(item->id);
    return std::make_shared<kit::ViewController>();
  };
  driver().tapItem(*carousel->itemCollectionView(), kit::IndexPath::forItem(0, 0));
  waitFor([&] {
    settle();
    return driver().visibleNavigationController()->topViewController() != feed;
  });
  EXPECT_EQ(items, std::vector<std::string>{"i-1"});
  driver().goBack();
  settle();

  // The vote carousel's last card opens the whole list.
  driver().tapItem(*carousel->itemCollectionView(), kit::IndexPath::forItem(1, 0));
  // With one vote item, card 1 is the card after it, which opens the whole list.
  waitFor([&] {
    settle();
    return driver().visibleNavigationController()->topViewController() != feed;
  });
  auto more = std::dynamic_pointer_cast<tavlin::CollectionsVC>(
      driver().visibleNavigationController()->topViewController());
  ASSERT_TRUE(more);
  EXPECT_EQ(more->collectionTitle, "More to vote on");
}

TEST_F(FeedVCTest, AVoteOnTheCarouselIsSentOnceAndRedrawsTheCard) {
  server().reply(
      "/apis/votingList",
      json{{"data",
            {{"women", json::array({feedVoteItem("i-1", "v-1")})}, {"men", json::array()}}}});
  // Held, so a tap while the vote travels can be checked. The counts come as strings and are read
  // as numbers.
  HeldReply vote(json{{"status", "success"}, {"dazzo_count", "3"}, {"pass_count", "1"}});
  server().reply("/apis/addRemoveVote", vote.handler());
  int announcements = 0;
  // Counts the review-status announcements: one as the vote is sent, one as the answer comes.
  auto observer = kit::NotificationCenter::defaultCenter().addObserver(
      tavlin::NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus, nullptr,
      [&](const kit::Notification&) { ++announcements; });
  auto feed = showFeed();
  awaitReplies(feed, true);
  auto carousel = std::static_pointer_cast<tavlin::VoteItemSlideCollectionCell>(
      feed->pageView(0)->cellForItem(kit::IndexPath::forItem(0, tavlin::FeedContent::firstVotes)));
  ASSERT_TRUE(carousel);
  auto card = std::static_pointer_cast<tavlin::VoteItemCollectionCell>(
      carousel->itemCollectionView()->cellForItem(kit::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(card);
  // The card's title is the designer's name in capitals.
  EXPECT_EQ(card->titleLabel()->text(), "ATELIER");
  // The left half stands for dazzo.
  const auto area = card->voteContainer();
  // A point a quarter of the way across and 10 down in the vote area, turned into window
  // coordinates for the tap.
  const auto leftHalf = area->convertPointTo(kit::Point{area->bounds().width() / 4, 10}, nullptr);
  screen().tapAt(leftHalf);
  settle();
  // Other requests of the screen (its header media) may still come in.
  const auto votesSent = [&] {
    std::vector<json> bodies;
    for (const auto& request : server().requests())
      if (request.path == "/apis/addRemoveVote")
        bodies.push_back(request.json());
    return bodies;
  };
  // No settle inside: the wait is only for the request to reach the server.
  waitFor([&] { return !votesSent().empty(); });
  ASSERT_EQ(votesSent().size(), 1u);
  EXPECT_EQ(votesSent()[0].value("vote_id", ""), "v-1");
  EXPECT_EQ(votesSent()[0].value("status", ""), "2") << "dazzo";
  EXPECT_EQ(announcements, 1) << "the service tells the cards as it sends";
  // A second tap while the vote travels sends nothing.
  screen().tapAt(leftHalf);
  settle();
  vote.release();
  waitFor([&] {
    settle();
    return announcements == 2;
  });
  // Still one request after the held one answered. The item is marked dazzo with its count read
  // from the reply's "3", and the card shows the yes indicator and hides the no one.
  EXPECT_EQ(votesSent().size(), 1u);
  const auto item = feed->content().voteItems(tavlin::FeedContent::Page::women, 0).front();
  EXPECT_EQ(item->reviewStatus, tavlin::ReviewStatus::dazzo);
  EXPECT_EQ(item->dazzoCount, 3);
  EXPECT_EQ(card->yesIndicatorButton()->alpha(), 1);
  EXPECT_EQ(card->noIndicatorButton()->alpha(), 0);
  // Once voted, later taps are skipped.
  screen().tapAt(leftHalf);
  settle();
  queue().runFor(1);
  EXPECT_EQ(votesSent().size(), 1u);
}

TEST_F(FeedVCTest, APostIsAddedOnceShownInThePostRowAndDeletedFromItWhenTheServiceAgrees) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  // Builds a post from an id, an optional time and an author. The caption names the id, so rows
  // can be told apart by their text.
  const auto post = [](const std::string& id, std::optional<double> time, std::string author) {
    auto made = std::make_shared<tavlin::Post>(id);
    made->timestamp = time;
    made->byUserID = std::move(author);
    made->byUsername = "maker";
    made->caption = "Caption of " + id;
    return made;
  };
  auto older = post("p-1", 100, "u-42");
  auto newer = post("p-2", 200, "u-42");
  feed->add(older);
  feed->add(newer);
  // Same id and author as an earlier post, so it is refused and logged once. The same id by u-7
  // next is a different post and is kept.
  feed->add(post("p-1", 300, "u-42"));
  feed->add(post("p-1", 50, "u-7"));
  feed->add(post("p-3", std::nullopt, "u-42"));
  // Four kept, newest first: p-2 at 200, p-1 at 100, u-7's p-1 at 50, then p-3 with no time.
  ASSERT_EQ(feed->posts().size(), 4u);
  EXPECT_EQ(logged("post existed", "add(feedPost:)"), 1);
  EXPECT_EQ(feed->posts()[0], newer);
  EXPECT_EQ(feed->posts()[1], older);
  EXPECT_EQ(feed->posts()[3]->id, "p-3") << "a post without time goes last";
  settle();
  EXPECT_EQ(feed->postsTable()->numberOfRowsInSection(0), 4);
  // The home shows the last post added, the one without time at the table's end: back to its top.
  screen().scroll(*feed->homeScroll(), {0, -5000});
  settle();
  // Lays out the table first so row 0 is there to read.
  const auto firstRow = [&] {
    feed->postsTable()->layoutIfNeeded();
    return std::dynamic_pointer_cast<tavlin::PostTableCell>(feed->postsTable()->cellForRow({0, 0}));
  };
  ASSERT_TRUE(firstRow());
  EXPECT_EQ(firstRow()->captionLabel()->text(), "Caption of p-2");
  // More, then Delete on the sheet, then Yes on the confirmation.
  const auto deleteFirst = [&] {
    screen().tap(*firstRow()->moreButton());
    settle();
    driver().tapAlertAction("Delete");
    settle();
    driver().tapAlertAction("Yes");
  };

  // A refused delete keeps the row and says so.
  server().reply("/apis/deleteFeed", json{{"status", "fail"}});
  const auto before = server().requestCount();
  deleteFirst();
  // The alert comes with the answer: once the delete is no longer on its way, it shows or the
  // test fails at once.
  waitFor([&] {
    return server().requestCount() > before &&
           !tavlin::InFlight::contains(tavlin::InFlight::deletePostKey("p-2"));
  });
  settle();
  const auto refused = feedAlert();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message(), tavlin::PostFeedActions::kDeleteFailedText);
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(feed->posts().size(), 4u);

  server().reply("/apis/deleteFeed", json{{"status", "success"}});
  deleteFirst();
  waitFor([&] {
    settle();
    return feed->posts().size() == 3u;
  });
  EXPECT_EQ(feed->postsTable()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(feed->posts()[0], older);
  // With p-2 gone, row 0 now shows p-1.
  EXPECT_EQ(firstRow()->captionLabel()->text(), "Caption of p-1");

  // A post the table does not hold is not asked to be deleted.
  feed->deletePost(post("p-9", 400, "u-42"));
  settle();
  // The post is unknown, so the screen only logs it and the list keeps three.
  EXPECT_EQ(logged("post not found", "delete(feedPost:)"), 1);
  EXPECT_EQ(feed->posts().size(), 3u);
}

TEST_F(FeedVCTest, AVotedPostReplacesItsRowInTheHome) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  for (const char* id : {"p-1", "p-2"}) {
    auto made = std::make_shared<tavlin::Post>(id);
    made->byUserID = "u-42";
    made->caption = std::string("Caption of ") + id;
    feed->add(made);
  }
  settle();
  ASSERT_EQ(feed->posts().size(), 2u);
  // Both posts have no time, so the test finds p-1's index rather than assume an order.
  const auto index = feed->posts()[0]->id == "p-1" ? 0u : 1u;
  auto voted = std::make_shared<tavlin::Post>("p-1");
  voted->byUserID = "u-42";
  voted->caption = "Voted caption";
  auto& center = kit::NotificationCenter::defaultCenter();
  // The update for p-1 replaces it in place; the one for an unknown post changes nothing.
  center.post(tavlin::NotificationName::didUpdatePost, voted);
  center.post(tavlin::NotificationName::didUpdatePost, std::make_shared<tavlin::Post>("other"));
  settle();
  // Same index and same count: the update replaced the post instead of adding it.
  EXPECT_EQ(feed->posts()[index], voted);
  EXPECT_EQ(feed->posts().size(), 2u);
  feed->postsTable()->layoutIfNeeded();
  const auto row = std::dynamic_pointer_cast<tavlin::PostTableCell>(
      feed->postsTable()->cellForRow({0, static_cast<int>(index)}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->captionLabel()->text(), "Voted caption");
}

TEST_F(FeedVCTest, ANewPostShowsFromItsTopInAHomeScrolledDown) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  for (const auto& [id, time] : {std::pair{"p-1", 100.0}, std::pair{"p-2", 200.0}}) {
    auto made = std::make_shared<tavlin::Post>(id);
    made->timestamp = time;
    made->byUserID = "u-42";
    made->caption = std::string("Caption of ") + id;
    // A 600 by 600 picture makes the rows tall enough for the home to scroll down 200.
    made->image = kit::Image::filled({600, 600}, kit::Color::gray());
    feed->add(made);
    settle();
    auto& home = *feed->homeScroll();
    feed->postsTable()->layoutIfNeeded();
    const auto row = feed->postsTable()->cellForRow({0, 0});
    ASSERT_TRUE(row) << id;
    // After each add, row 0's top lines up with the home's top in the window, even when the home
    // had been scrolled down.
    EXPECT_DOUBLE_EQ(support::ScreenDriver::frameInWindow(*row).minY(),
                     support::ScreenDriver::frameInWindow(home).minY())
        << id;
    // The person scrolls the home down before the next post comes.
    screen().scroll(home, {0, 200});
    settle();
    EXPECT_GT(home.contentOffset().y, 100) << id;
  }
}

// The home on a tall and on a narrow screen.
class FeedVCPostPlaceTest : public FeedVCTest, public ::testing::WithParamInterface<kit::Size> {};

TEST_P(FeedVCPostPlaceTest, ANewPostShowsWholeAboveTheTabsAndScrollsAwayBeforeThePages) {
  // The window and the root view take the parameter's size, so the layout below is worked out for
  // it.
  window().setFrame({{0, 0}, GetParam()});
  window().rootViewController()->view()->setFrame(window().bounds());
  auto feed = showScrollingFeedWithAPost(kit::Image::filled({600, 600}, kit::Color::gray()));

  const auto inWindow = [](const std::shared_ptr<kit::View>& view) {
    return support::ScreenDriver::frameInWindow(*view);
  };
  const auto title = inWindow(screen().find(By::identifier(FeedVC::kTitleIdentifier)));
  const auto bar = screen().find(By::identifier(FeedVC::kTabButtonIdentifiers[0]))->superview();
  const auto& pages = feed->pageView(0);
  feed->postsTable()->layoutIfNeeded();
  const auto row = feed->postsTable()->cellForRow({0, 0});
  ASSERT_TRUE(row);
  const auto rowFrame = inWindow(row);
  const double bottom = window().bounds().maxY();
  // The post shows from its top under the title, whole unless the screen is shorter than it, and
  // the table holds all of it: no strip of it, nothing of it over the tab bar.
  EXPECT_EQ(rowFrame.minY(), title.maxY());
  EXPECT_EQ(inWindow(feed->postsTable()).height(), rowFrame.height());
  EXPECT_GE(inWindow(bar).minY(), rowFrame.maxY());
  // A row taller than the room under the title may run past the window's bottom; otherwise it must
  // end on screen.
  if (rowFrame.height() <= bottom - title.maxY()) {
    EXPECT_LE(rowFrame.maxY(), bottom) << "the whole post shows";
  }

  // The wheel over the post moves the post, the tab bar and the pages up together until the tab
  // bar sits under the title, the pages filling the rest; the pages' content does not move
  // before then.
  screen().wheel(
      *row, {0, std::ceil(feed->homeScroll()->maximumContentOffset().y / kit::Window::kWheelStep)});
  // The notches sent were enough for the home's whole scroll: a largest offset of 250 with a step
  // of 40 gives ceil(6.25), which is 7.
  settle();
  EXPECT_EQ(inWindow(bar).minY(), title.maxY());
  EXPECT_EQ(inWindow(pages).minY(), inWindow(bar).maxY());
  EXPECT_EQ(inWindow(pages).maxY(), bottom);
  // The pages' own offset stays 0, because the home took all the scrolling.
  EXPECT_EQ(pages->contentOffset().y, 0);
  // Then the pages scroll, the tab bar staying.
  screen().wheel(*pages, {0, 3});
  settle();
  EXPECT_GT(pages->contentOffset().y, 0);
  EXPECT_EQ(inWindow(bar).minY(), title.maxY());
  // Back up over the pages: first the pages to their top, then the post back in view.
  screen().wheel(*pages, {0, -30});
  settle();
  EXPECT_EQ(pages->contentOffset().y, 0);
  screen().wheel(*pages, {0, -30});
  settle();
  EXPECT_EQ(inWindow(row).minY(), title.maxY());
  EXPECT_GE(inWindow(bar).minY(), inWindow(row).maxY());
}

TEST_F(FeedVCTest, OneRunOfTheWheelOverThePostCarriesOnIntoThePageOnceTheTabsReachTheTitle) {
  auto feed = showScrollingFeedWithAPost(kit::Image::filled({600, 600}, kit::Color::gray()));
  const auto& home = feed->homeScroll();
  const auto& pages = feed->pageView(0);
  const auto bar = screen().find(By::identifier(FeedVC::kTabButtonIdentifiers[0]))->superview();
  const double title =
      support::ScreenDriver::frameInWindow(*screen().find(By::identifier(FeedVC::kTitleIdentifier)))
          .maxY();
  feed->postsTable()->layoutIfNeeded();
  const auto row = feed->postsTable()->cellForRow({0, 0});
  ASSERT_TRUE(row);
  // Enough notches to take the home to its end, and three more, without a pause.
  const double toEnd = std::ceil(home->maximumContentOffset().y / kit::Window::kWheelStep);
  // Sent as one wheel run, so the home's end and the pages' start meet in the same gesture.
  screen().wheel(*row, {0, toEnd + 3});
  settle();
  EXPECT_EQ(home->contentOffset().y, home->maximumContentOffset().y);
  EXPECT_EQ(support::ScreenDriver::frameInWindow(*bar).minY(), title);
  // The three notches past the home's end land in the pages: 3 times the step.
  EXPECT_EQ(pages->contentOffset().y, 3 * kit::Window::kWheelStep);
}

INSTANTIATE_TEST_SUITE_P(Screens,
                         FeedVCPostPlaceTest,
                         ::testing::Values(kit::Size{375, 812}, kit::Size{320, 568}),
                         [](const auto& info) {
                           // Names the cases for the test output: below 375 wide is Narrow,
                           // otherwise Tall.
                           return info.param.width < 375 ? "Narrow" : "Tall";
                         });

TEST_F(FeedVCTest, ThePostRowsMoreSheetOffersDeleteAndEditOnlyOnOwnPosts) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  // u-42 is the signed-in user's id here: its post is offered Delete and Edit Post, while u-7's is
  // offered only Cancel.
  auto mine = std::make_shared<tavlin::Post>("p-1");
  mine->byUserID = "u-42";
  mine->timestamp = 100;
  auto theirs = std::make_shared<tavlin::Post>("p-2");
  theirs->byUserID = "u-7";
  theirs->timestamp = 200;
  // Adds the post and opens the more sheet of row 0. Theirs, at 200, sorts above mine at 100, so
  // row 0 is always the post just added.
  const auto titles = [&](const std::shared_ptr<tavlin::Post>& post) {
    feed->add(post);
    settle();
    feed->postsTable()->layoutIfNeeded();
    auto row =
        std::dynamic_pointer_cast<tavlin::PostTableCell>(feed->postsTable()->cellForRow({0, 0}));
    std::vector<std::string> found;
    // An empty list when no row or no sheet shows, so the comparison below fails with what was
    // found.
    if (!row)
      return found;
    screen().tap(*row->moreButton());
    settle();
    auto sheet = feedAlert();
    if (!sheet)
      return found;
    for (const auto& action : sheet->actions())
      found.push_back(action->title().value_or(""));
    driver().tapAlertAction("Cancel");
    settle();
    return found;
  };
  EXPECT_EQ(titles(mine), (std::vector<std::string>{"Delete", "Edit Post", "Cancel"}));
  EXPECT_EQ(titles(theirs), (std::vector<std::string>{"Cancel"}));
}

TEST_F(FeedVCTest, ARowsShareWaitsForEachPictureOnceAndShowsOneSheet) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  const auto png = kit::Image::filled({4, 4}, kit::Color::gray())->pngData();
  ASSERT_TRUE(png);
  HeldReply picture(
      LoopbackServer::Reply::raw(std::string(png->begin(), png->end()), 200, "image/png"));
  server().reply("/a.png", picture.handler());
  server().reply("/b.png", LoopbackServer::Reply::hang());
  auto post = std::make_shared<tavlin::Post>("p-1");
  post->caption = "Look";
  // /a.png twice and /b.png, which never answers: the share fetches a.png once and waits on b.png
  // until the deadline.
  for (const auto* path : {"/a.png", "/a.png", "/b.png"}) {
    auto info = std::make_shared<tavlin::PostImageInfo>();
    info->imageUrl = server().url(path);
    post->imagesInfo.push_back(info);
  }
  feed->add(post);
  settle();
  feed->postsTable()->layoutIfNeeded();
  auto row =
      std::dynamic_pointer_cast<tavlin::PostTableCell>(feed->postsTable()->cellForRow({0, 0}));
  ASSERT_TRUE(row);
  // The share button lies below the table's part of the screen: its action, as a tap sends it.
  row->shareButtonTapped(*row->shareButton());
  settle();
  picture.release();
  // Waits for the cache, not the sheet: a.png in memory shows its reply was taken.
  waitFor([&] {
    settle();
    return kit::ImageCache::shared().memoryImage(server().url("/a.png")) != nullptr;
  });
  EXPECT_EQ(std::dynamic_pointer_cast<kit::ActivityViewController>(driver().topMostPresented()),
            nullptr)
      << "one picture is still on its way";
  // Running the queue for the share deadline ends the wait on b.png.
  queue().runFor(tavlin::PostFeedActions::kShareDeadline);
  settle();
  auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(driver().topMostPresented());
  ASSERT_TRUE(sheet) << "after the wait the sheet shows what came";
  // Two items: a.png once, though listed twice, and the caption.
  EXPECT_EQ(sheet->activityItems().size(), 2u) << "one picture and the caption";
}

// Where a person sees the home's parts, in the window: the bar, the pages, the posts table and
// the first post row, and where the lists' insets and the posts table's scroll stand.
struct FeedLayout {
  kit::Rect bar, pages, posts, firstRow;
  kit::EdgeInsets pagesInset, postsInset;
  double postsOffset = 0;
  // Defaulted comparison of every field, so one EXPECT_EQ checks the whole layout.
  bool operator==(const FeedLayout&) const = default;
};

// Prints a layout for gtest when two differ, each rect as its origin and size.
std::ostream& operator<<(std::ostream& out, const FeedLayout& layout) {
  const auto rect = [&](const char* name, const kit::Rect& r) {
    out << name << " (" << r.minX() << ", " << r.minY() << ", " << r.width() << " x " << r.height()
        << ") ";
  };
  rect("bar", layout.bar);
  rect("pages", layout.pages);
  rect("posts", layout.posts);
  rect("first row", layout.firstRow);
  return out << "pages inset top " << layout.pagesInset.top << ", posts inset top "
             << layout.postsInset.top << ", posts offset " << layout.postsOffset;
}

// How the service fails while the person pulls.
enum class FeedOutage { unreachable, emptyReplies };

class FeedVCPullTest : public FeedVCTest, public ::testing::WithParamInterface<FeedOutage> {};

TEST_P(FeedVCPullTest, PullsAndScrollsLeaveTheBarThePagesAndThePostRowWhereTheyWere) {
  auto feed = showScrollingFeedWithAPost();
  queue().runFor(1);
  settle();

  // unreachable stops the server; emptyReplies answers each path requested so far with an empty
  // 200. The outage is set after the load, so only what the gestures set off meets it.
  if (GetParam() == FeedOutage::unreachable) {
    server().stop();
  } else {
    for (const auto& request : server().requests())
      server().reply(request.path, LoopbackServer::Reply::raw("", 200));
  }

  const auto bar = screen().find(By::identifier(FeedVC::kTabButtonIdentifiers[0]))->superview();
  const auto& pages = feed->pageView(0);
  const auto& posts = feed->postsTable();
  const auto layout = [&] {
    posts->layoutIfNeeded();
    // No row gives an empty rect, which the ASSERT_NE below rejects for the first layout.
    const auto row = posts->cellForRow({0, 0});
    return FeedLayout{support::ScreenDriver::frameInWindow(*bar),
                      support::ScreenDriver::frameInWindow(*pages),
                      support::ScreenDriver::frameInWindow(*posts),
                      row ? support::ScreenDriver::frameInWindow(*row) : kit::Rect{},
                      pages->contentInset(),
                      posts->contentInset(),
                      posts->contentOffset().y};
  };
  const auto letItSettle = [&] {
    settle();
    // Two seconds for any refresh or bounce set off by the gesture to finish.
    queue().runFor(2);
    settle();
  };
  // The layout after the load and before any gesture is the one every gesture must keep. The
  // asserts make sure the post row really is there, above the bar.
  const FeedLayout before = layout();
  ASSERT_GT(before.posts.height(), 0) << "the post row shows above the bar";
  ASSERT_GE(before.bar.minY(), before.posts.maxY());
  ASSERT_NE(before.firstRow, kit::Rect{});

  const auto centreOf = [](const std::shared_ptr<kit::View>& view) {
    const auto frame = support::ScreenDriver::frameInWindow(*view);
    return kit::Point{frame.midX(), frame.midY()};
  };
  const std::vector<std::pair<const char*, std::function<void()>>> gestures{
      {"a pull on the pages",
       [&] {
         screen().dragFrom(centreOf(pages), {0, 270});
       }},
      {"a flick down on the pages",
       [&] {
         // The third argument gives the drag a speed at release, making it a flick.
         screen().dragFrom(centreOf(pages), {0, 270}, {0, 2000});
       }},
      {"a pull on the bar",
       [&] {
         screen().dragFrom(centreOf(bar), {0, 270});
       }},
      {"a pull on the post row",
       [&] {
         screen().dragFrom(centreOf(posts), {0, 270});
       }},
      {"a pull on the title",
       [&] {
         screen().dragFrom(centreOf(screen().find(By::identifier(FeedVC::kTitleIdentifier))),
                           {0, 270});
       }},
      {"a long pull held on the post row",
       [&] {
         auto finger = screen().press(*posts);
         finger.moveTo({0, 150});
         finger.moveTo({0, 300});
         queue().runFor(3);
         finger.lift();
       }},
      {"the pages scrolled down then up past the top",
       [&] {
         screen().scroll(*pages, {0, 400});
         // Scrolling up 700 after 400 down overshoots the top by 300.
         screen().scroll(*pages, {0, -700});
       }},
      {"the post row scrolled down then up past the top",
       [&] {
         screen().scroll(*posts, {0, 200});
         screen().scroll(*posts, {0, -500});
       }},
  };
  for (const auto& [name, gesture] : gestures) {
    SCOPED_TRACE(name);
    gesture();
    letItSettle();
    // Each gesture must leave every frame, inset and the posts' offset as before, with the one
    // post still there.
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(feed->posts().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Outages,
                         FeedVCPullTest,
                         ::testing::Values(FeedOutage::unreachable, FeedOutage::emptyReplies),
                         [](const auto& info) {
                           return info.param == FeedOutage::unreachable ? "Unreachable"
                                                                        : "EmptyReplies";
                         });

TEST_F(FeedVCTest, TheMenuButtonOpensTheDrawersMenu) {
  signIn();
  auto feed = std::make_shared<FeedVC>();
  // The feed's stack goes into a drawer, so the menu button has a drawer to open.
  auto drawer = std::make_shared<kit::DrawerController>(
      std::make_shared<kit::NavigationController>(feed), std::make_shared<kit::ViewController>());
  window().setRootViewController(drawer);
  settle();
  screen().tap(By::identifier(FeedVC::kMenuButtonIdentifier));
  queue().runFor(1);
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left);
  // Clearing the root takes the drawer and the feed out of the window before teardown.
  window().setRootViewController(nullptr);
}

TEST_F(FeedVCTest, TheSearchButtonOpensTheCompleteSearchAndHeldTheHomeSearch) {
  int complete = 0, home = 0;
  auto& seams = tavlin::Screens::shared();
  // Each factory counts its calls and returns a bare screen, so the test sees which search opened.
  seams.makeCompleteSearchVC = [&] {
    ++complete;
    return std::make_shared<kit::ViewController>();
  };
  seams.makeHomeGlobalSearchVC = [&] {
    ++home;
    return std::make_shared<kit::ViewController>();
  };
  signIn();
  auto feed = std::make_shared<FeedVC>();
  auto drawer = std::make_shared<kit::DrawerController>(
      std::make_shared<kit::NavigationController>(feed), std::make_shared<kit::ViewController>());
  window().setRootViewController(drawer);
  settle();
  // Checks that the presented screen is a full-screen navigation stack with its bar hidden. It
  // then dismisses it, so the next gesture starts with nothing over the drawer.
  const auto searchOverTheDrawer = [&] {
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(drawer->presentedViewController());
    const bool shown = stack && stack->isNavigationBarHidden() &&
                       stack->modalPresentationStyle == kit::ModalPresentationStyle::fullScreen;
    drawer->dismiss(false);
    settle();
    return shown;
  };
  const auto search = screen().find(By::identifier(FeedVC::kSearchButtonIdentifier));
  screen().tap(*search);
  settle();
  EXPECT_EQ(complete, 1);
  EXPECT_TRUE(searchOverTheDrawer());
  screen().longPress(*search);
  settle();
  EXPECT_EQ(home, 1);
  EXPECT_EQ(complete, 1) << "the held button does not open the complete search as well";
  EXPECT_TRUE(searchOverTheDrawer());
  window().setRootViewController(nullptr);
}

// The add-post button and the first-use overlay are there, out of sight; shown, as another
// screen's may be, they work: the button asks to sign in or opens the composer, a tap on the
// overlay puts it away for good.
TEST_F(FeedVCTest, TheHiddenAddPostButtonAndFirstUseOverlayWorkOnceShown) {
  // With the first-use flag set, the composer factory returns a known screen to look for in the
  // presented stack.
  tavlin::AppUtil::userDefaults().set(true, "kShouldShowNewVrellJourney");
  auto entry = std::make_shared<kit::ViewController>();
  tavlin::Screens::shared().makeNewPostVC = [&] { return entry; };
  auto feed = push(std::make_shared<FeedVC>());
  settle();
  const auto add =
      screen().find<kit::Button>(By::identifier(FeedVC::kAddPostIdentifier).includingHidden());
  const auto overlay =
      screen().find(By::identifier(FeedVC::kJourneyOverlayIdentifier).includingHidden());
  const auto pointer =
      screen().find(By::identifier(FeedVC::kPointRightIdentifier).includingHidden());
  EXPECT_EQ(add->alpha(), 0);
  EXPECT_EQ(overlay->alpha(), 0) << "even on first use";
  EXPECT_EQ(pointer->frame().minY(), tavlin::statusBarHeight + 10);
  EXPECT_LE(pointer->frame().maxX(), add->frame().minX()) << "it points at the button";

  // Made visible by hand, as the comment above allows. Signed out, the tap only raises the sign-in
  // alert.
  add->setAlpha(1);
  screen().tap(*add);
  settle();
  ASSERT_TRUE(feedAlert());
  EXPECT_EQ(feedAlert()->alertTitle(), "You are not signed in");
  EXPECT_EQ(feedAlert()->message(), "Please sign into your account to do more.");
  feedAlert()->dismiss(false);
  settle();

  // Signed in, the same tap presents the composer: a full-screen stack, bar hidden, with the
  // new-post entry at its root.
  signIn();
  screen().tap(*add);
  settle();
  const auto composer =
      std::dynamic_pointer_cast<kit::NavigationController>(driver().topMostPresented());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->viewControllers().front(), entry) << "the new-post entry";
  EXPECT_TRUE(composer->isNavigationBarHidden());
  EXPECT_EQ(composer->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
  composer->dismiss(false);
  settle();

  overlay->setAlpha(1);
  screen().tap(*overlay);
  // One tap fades the overlay out and clears the first-use flag in the user defaults.
  queue().runFor(1);  // the fade
  settle();
  EXPECT_EQ(overlay->alpha(), 0);
  EXPECT_FALSE(tavlin::AppUtil::shouldShowNewVrellJourney());
}

// A deleted lookbook takes its posts out of the home's posts table at once.
TEST_F(FeedVCTest, ADeletedLookbooksPostsLeaveThePostsTable) {
  auto feed = showFeed();
  awaitReplies(feed, true);
  for (const auto& [id, lookbookID] : {std::pair{"p-1", "f-1"}, std::pair{"p-2", "f-2"}}) {
    auto post = std::make_shared<tavlin::Post>(id);
    post->postType = tavlin::PostType::folio;
    // Each post is a lookbook post of its own lookbook, f-1 or f-2.
    post->folio = std::make_shared<tavlin::FolioItem>(
        lookbookID, "Layers", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
    feed->add(post);
  }
  settle();
  ASSERT_EQ(feed->postsTable()->numberOfRowsInSection(0), 2);
  // The notification carries a new FolioItem with id f-1, not the object the post holds, so the
  // post is matched by the lookbook's id.
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didDeleteFolioItem, nullptr,
      {{tavlin::UserInfoKey::kFolioItem,
        std::static_pointer_cast<kit::Object>(std::make_shared<tavlin::FolioItem>(
            "f-1", "Layers", std::vector<std::shared_ptr<tavlin::ClothItem>>{}))}});
  settle();
  ASSERT_EQ(feed->posts().size(), 1u);
  EXPECT_EQ(feed->posts().front()->id, "p-2");
  EXPECT_EQ(feed->postsTable()->numberOfRowsInSection(0), 1);
}

}  // namespace
