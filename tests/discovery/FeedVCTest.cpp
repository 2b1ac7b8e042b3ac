#include "src/discovery/FeedVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/ui/CollectionView.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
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
    ASSERT_TRUE(server().waitForRequests(kContentRequests));
    waitFor([&] {
      settle();
      return feed->isLoadingCoverShown() != coverGone;
    });
    queue().runFor(1);  // the cover's fade
    settle();
  }
};

TEST_F(FeedVCTest, TheCoverStaysUntilTheCountryListAnswersAndGoesWhenItFails) {
  HeldReply countries(json{{"data", json::array({{{"country", "Italy"}}})}});
  server().reply("/apis/countryDesigners", countries.handler());
  auto feed = showFeed();
  ASSERT_TRUE(server().waitForRequests(kContentRequests));
  waitFor([&] {
    settle();
    return feed->content().isLoaded(tavlin::FeedContent::Load::voteItems1) &&
           feed->content().isLoaded(tavlin::FeedContent::Load::featured);
  });
  queue().runFor(1);
  EXPECT_TRUE(feed->isLoadingCoverShown()) << "the other requests answered, the countries not";
  EXPECT_FALSE(feed->content().isReadyForDisplay());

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
  server().reply("/apis/countryDesigners", LoopbackServer::Reply::raw("down", 500));
  auto feed = showFeed();
  awaitReplies(feed, true);
  EXPECT_FALSE(feed->isLoadingCoverShown());
  EXPECT_TRUE(feed->content().countries().empty());
}

TEST_F(FeedVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  HeldReply countries(json{{"data", json::array()}});
  server().reply("/apis/countryDesigners", countries.handler());
  {
    auto feed = showFeed();
    ASSERT_TRUE(server().waitForRequests(kContentRequests));
    driver().goBack();
    settle();
  }
  tavlin::currentFeedVC.reset();
  queue().runFor(1);
  EXPECT_EQ(logged("FeedVC", "dispose"), 1);
  countries.release();
  queue().runFor(1);
}

TEST_F(FeedVCTest, EachPageShowsItsOwnTextsAndTheCountries) {
  server().reply("/apis/textContent", [](const LoopbackServer::Request& request) {
    const bool women = request.json().value("type", "") == "Women";
    return LoopbackServer::Reply::json(
        {{"data",
          {{"voting_text", {{"title", women ? "Vote for her" : "Vote for him"}, {"text", "Pick one"}}},
           {"home_country_text", {{"title", "Around the world"}}}}}});
  });
  server().reply("/apis/countryDesigners", json{{"data", json::array({{{"country", "Italy"}}})}});
  auto feed = showFeed();
  awaitReplies(feed, true);
  EXPECT_TRUE(screen().exists(By::text("Vote for her\nPick one")));
  EXPECT_TRUE(screen().exists(By::text("Around the world")));
  auto women = screen().find<kit::CollectionView>(By::identifier(FeedVC::kPageIdentifiers[0]));
  ASSERT_TRUE(women);
  women->setContentOffset(women->maximumContentOffset());
  settle();
  EXPECT_TRUE(screen().exists(By::text("Italy")));
  // The empty top chip falls back to the house text.
  EXPECT_TRUE(screen().exists(By::text(tavlin::FeedContent::kDefaultChipText)));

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
  queue().runFor(1);
  settle();
  EXPECT_EQ(feed->visiblePage(), 1);
  auto indicator = screen().find(By::identifier(FeedVC::kIndicatorIdentifier));
  EXPECT_DOUBLE_EQ(indicator->frame().origin.x, window().bounds().width() / 2);
  screen().tap(By::identifier(FeedVC::kTabButtonIdentifiers[0]));
  queue().runFor(1);
  settle();
  EXPECT_EQ(feed->visiblePage(), 0);
  EXPECT_EQ(tavlin::currentFeedVC, feed);
}

}  // namespace
