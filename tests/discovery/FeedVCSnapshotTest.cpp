/*
 * Fills a FeedVC from the loopback server, with replies for every home request. It waits until the
 * visible page, its header and every visible tile and vote card show their pictures, then renders
 * the window and compares it with golden images. The country reply is held at first so the loading
 * cover can be captured; releasing it lets the pages load. The women's page is captured at its top
 * and at its end, then the men's page after a tab tap.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>


#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/discovery/VoteItemSlideCollectionCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::FeedVC;

// The home screen filled from the loopback service, painted and compared with its golden images.
// scripts/snapshot --update-goldens rewrites them; look at them before committing.
class FeedVCSnapshotTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
  }

  // The home screen is also held in the currentFeedVC global. Resetting it before the base
  // teardown keeps the global from holding the screen past the test.
  void TearDown() override {
    tavlin::currentFeedVC.reset();
    ScreenTestEnvironment::TearDown();
  }

  // A picture of one colour, served at `path`.
  std::string feedSnapshotPicture(const std::string& path, kit::Color color) {
    const auto png = kit::Image::filled({120, 160}, color)->pngData();
    server().reply(
        path, LoopbackServer::Reply::raw(std::string(png->begin(), png->end()), 200, "image/png"));
    return server().url(path);
  }

  void feedSnapshotReplies() {
    // Each slide reply is just the address of a served one-colour picture, under "file".
    const auto slide = [&](const std::string& path, kit::Color color) {
      return json{{"file", feedSnapshotPicture(path, color)}};
    };
    server().reply("/apis/getFeaturedHeadSectionWomen",
                   json{{"response",
                         {{"type", 2},
                          {"slideshow", json::array({slide("/h-w1.png", {0.78, 0.62, 0.58, 1}),
                                                     slide("/h-w2.png", {0.5, 0.6, 0.7, 1})})}}}});
    server().reply(
        "/apis/getFeaturedHeadSectionMen",
        json{{"response",
              {{"type", 2},
               {"slideshow", json::array({slide("/h-m1.png", {0.35, 0.42, 0.5, 1})})}}}});
    // The same four categories serve as both the featured and the top lists, each with its own
    // picture. Colours shift by index: i = 0 gives 0.55, 0.5, 0.6 and i = 3 gives 0.85, 0.5, 0.3.
    json top = json::array();
    const char* names[] = {"Coats", "Knitwear", "Dresses", "Bags"};
    for (int i = 0; i < 4; ++i)
      top.push_back(
          {{"category_id", "c-" + std::to_string(i)},
           {"category_name", names[i]},
           {"category_image", feedSnapshotPicture("/c" + std::to_string(i) + ".png",
                                                  {0.55 + 0.1 * i, 0.5, 0.6 - 0.1 * i, 1})}});
    server().reply("/apis/getFeaturedWomen", json{{"data", top}, {"top", top}});
    server().reply("/apis/countryDesigners",
                   json{{"data", json::array({{{"country", "Italy"}}, {{"country", "Japan"}}})}});
    // Answers by the request's "type" field, so the women's and men's designer titles differ while
    // the other texts are shared.
    server().reply("/apis/textContent", [](const LoopbackServer::Request& request) {
      const bool women = request.json().value("type", "") == "Women";
      return LoopbackServer::Reply::json(
          {{"data",
            {{"designer_text",
              {{"title", women ? "Her designers" : "His designers"},
               {"text", "Independent labels, one list"}}},
             {"single_image_top", {{"title", "DESIGNER EDIT"}, {"text", "New this week"}}},
             {"voting_text", {{"title", "VOTE"}, {"text", "Which should make the cut?"}}},
             {"home_country_text", {{"title", "SHOP BRANDS AROUND THE WORLD"}}}}}});
    });
    json votes = json::array();
    // Three items alternating the dress and coat names, each with one picture. The same array
    // serves both pages.
    for (int i = 0; i < 3; ++i)
      votes.push_back(
          {{"item_id", "i-" + std::to_string(i)},
           {"vote_id", "v-" + std::to_string(i)},
           {"item_name", i % 2 ? "Wool coat" : "Slip dress"},
           {"designer_username", "atelier " + std::to_string(i)},
           {"item_price", "120"},
           {"item_image", json::array({feedSnapshotPicture("/v" + std::to_string(i) + ".png",
                                                           {0.6, 0.5 + 0.1 * i, 0.55, 1})})}});
    server().reply("/apis/votingList", json{{"data", {{"women", votes}, {"men", votes}}}});
  }

  // Lets every reply and picture arrive and the cover fade.
  void feedSnapshotSettle(const std::shared_ptr<FeedVC>& feed) {
    // The content must be ready and the visible header must have at least one slide. Before that,
    // the picture checks below could pass on a page with nothing on it yet.
    waitFor([&] {
      settle();
      const auto header = feed->headerView(feed->visiblePage());
      return feed->content().isReadyForDisplay() && header && header->slideCount() > 0;
    });
    // Every picture on screen in.
    waitFor([&] {
      // Each round gives queued work a tenth of a second and then loads pictures. It repeats until
      // every visible cell and the header have theirs.
      queue().runFor(0.1);
      settle();
      waitForPictures();
      settle();
      return feedSnapshotPicturesIn(*feed->pageView(feed->visiblePage())) &&
             feedSnapshotHeaderIn(*feed, feed->visiblePage());
    });
    queue().runFor(1);
    settle();
  }

  // The header's slide, when the header shows on the page (both pages' headers have slides:
  // one that has none yet is still loading).
  static bool feedSnapshotHeaderIn(const FeedVC& feed, int pageNumber) {
    const auto header = feed.headerView(pageNumber);
    const auto& page = feed.pageView(pageNumber);
    // A header that is missing, outside a window or scrolled wholly above the page's top is not on
    // screen, so it cannot hold up the wait.
    if (!header || !header->window() || header->frame().maxY() <= page->contentOffset().y)
      return true;
    return header->currentImage() != nullptr;
  }

  static bool feedSnapshotPicturesIn(kit::CollectionView& page) {
    for (const auto& cell : page.visibleCells()) {
      if (auto tile = std::dynamic_pointer_cast<tavlin::FeaturedCollectionCell>(cell);
          tile && !tile->imageView()->image())
        return false;
      if (auto carousel = std::dynamic_pointer_cast<tavlin::VoteItemSlideCollectionCell>(cell)) {
        // A carousel with cards to show shows them, each with its texts and picture (on a busy
        // machine its cards come a layout later than the carousel).
        auto& cards = *carousel->itemCollectionView();
        // A carousel whose data has items but no visible cards yet is still waiting on its layout.
        if (cards.numberOfSections() > 0 && cards.numberOfItemsInSection(0) > 0 &&
            cards.visibleCells().empty())
          return false;
        for (const auto& inner : cards.visibleCells())
          if (auto card = std::dynamic_pointer_cast<tavlin::VoteItemCollectionCell>(inner);
              card && (!card->itemImageView()->image() || card->titleLabel()->text().empty()))
            return false;
      }
    }
    return true;
  }

  void feedSnapshotCompare(const std::string& name) {
    // The whole window is painted, so the goldens include the navigation stack and anything
    // presented over the feed.
    kit::Renderer renderer(2);
    const auto surface = renderer.render(window());
    const auto result = rendertest::compareWithGolden(surface, name);
    EXPECT_TRUE(result.matches) << result.message;
  }
};

TEST_F(FeedVCSnapshotTest, TheLoadingCoverAndBothPagesMatchTheirGoldenImages) {
  feedSnapshotReplies();
  // Held so the country reply, one of the gated loads, keeps the cover up for the first golden. It
  // replaces the plain country reply set just above.
  HeldReply countries(
      json{{"data", json::array({{{"country", "Italy"}}, {{"country", "Japan"}}})}});
  server().reply("/apis/countryDesigners", countries.handler());
  signIn();
  // As the home tab holds it: at the root of a stack whose bar it hides.
  auto feed = std::make_shared<FeedVC>();
  auto stack = std::make_shared<kit::NavigationController>(feed);
  stack->setNavigationBarHidden(true, false);
  window().setRootViewController(stack);
  settle();
  // Eight is every content request of the screen, as FeedVCTest counts them. The half second after
  // lets the answered ones land under the cover.
  ASSERT_TRUE(server().waitForRequests(8));
  queue().runFor(0.5);
  settle();
  ASSERT_TRUE(feed->isLoadingCoverShown());
  feedSnapshotCompare("feed-loading");

  countries.release();
  feedSnapshotSettle(feed);
  ASSERT_FALSE(feed->isLoadingCoverShown());
  feedSnapshotCompare("feed-women");

  // Further down: the chips, the category grids and the countries.
  auto women = feed->pageView(0);
  // Scrolls to the end: the content's height less the page's height puts the last row at the
  // bottom. For example, 2000 tall in 700 gives an offset of 1300.
  women->setContentOffset({0, women->contentSize().height - women->bounds().height()});
  feedSnapshotSettle(feed);
  feedSnapshotCompare("feed-women-end");

  // Tapping the men's title pages over. The second after it lets the paging finish before the wait
  // for pictures.
  screen().tap(By::identifier(FeedVC::kTabButtonIdentifiers[1]));
  queue().runFor(1);
  feedSnapshotSettle(feed);
  feedSnapshotCompare("feed-men");
}

}  // namespace
