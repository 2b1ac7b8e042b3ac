/*
 * Tests the spotlight detail screen, which is given an article from the list and shows it at once
 * in a header row and a body row. It then asks spotlightDetails for the full article by its id. A
 * reply replaces the shown title, author and body, while a failed, fail-status or late reply
 * leaves the given article. A reply arriving after the screen is gone keeps nothing alive. Without
 * an article nothing is asked or shown, and links tapped in the body open in the in-app browser
 * only when they resolve to a web address.
 */
#include <memory>
#include <string>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/HtmlView.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/programme/SpotlightBodyCell.hpp"
#include "src/programme/SpotlightDetailVC.hpp"
#include "src/programme/SpotlightTableCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::SpotlightDetailVC;
using tavlin::SpotLightService;

class SpotlightDetailVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The article is set before presenting, so it is there when the screen loads.
  std::shared_ptr<SpotlightDetailVC> open(std::shared_ptr<tavlin::Spotlight> article) {
    auto detail = std::make_shared<SpotlightDetailVC>();
    detail->spotlight = std::move(article);
    detail->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    return present(detail);
  }
  // An article as the list gives it: id, title and subtitle, but no body.
  std::shared_ptr<tavlin::Spotlight> listArticle() {
    auto article = std::make_shared<tavlin::Spotlight>("s1");
    article->title = "Summer edit";
    article->subtitle = "Trends";
    return article;
  }
  // The header is row 0 of section 0; the body is row 0 of section 1.
  std::shared_ptr<tavlin::SpotlightTableCell> header(SpotlightDetailVC& detail) {
    detail.spotlightInfoTabelView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<tavlin::SpotlightTableCell>(
        detail.spotlightInfoTabelView()->cellForRow({0, 0}));
  }
  std::shared_ptr<tavlin::SpotlightBodyCell> body(SpotlightDetailVC& detail) {
    detail.spotlightInfoTabelView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<tavlin::SpotlightBodyCell>(
        detail.spotlightInfoTabelView()->cellForRow({1, 0}));
  }
};

TEST_F(SpotlightDetailVCTest, ShowsTheGivenArticleThenTheDetailThatComes) {
  HeldReply reply(json{{"status", "success"},
                       {"data",
                        {{"spotlight_id", "s1"},
                         {"title", "Summer edit, revised"},
                         {"sub_title", "Trends"},
                         {"author_name", "ana"},
                         {"spotlight", "<p>Linen <b>everywhere</b>.</p>"}}}});
  server().reply("/apis/spotlightDetails", reply.handler());
  auto detail = open(listArticle());
  // The request carries only the article's id.
  EXPECT_EQ(onlyRequest().json(), (json{{"spotlight_id", "s1"}}));
  EXPECT_TRUE(detail->loadIndicator()->isAnimating());
  ASSERT_TRUE(header(*detail));
  // Titles are shown upper-cased.
  EXPECT_EQ(header(*detail)->lblDetailTitle()->text(), "SUMMER EDIT");
  EXPECT_FALSE(header(*detail)->detailView()->isHidden());
  // The header row is 375 high.
  EXPECT_EQ(detail->spotlightInfoTabelView()->rectForRow({0, 0}).height(), 375);
  ASSERT_TRUE(body(*detail));
  EXPECT_EQ(body(*detail)->bodyView()->visibleText(), "") << "the list gave no body";

  reply.release();
  waitFor([&] { return !detail->loadIndicator()->isAnimating(); });
  EXPECT_EQ(header(*detail)->lblDetailTitle()->text(), "SUMMER EDIT, REVISED");
  EXPECT_EQ(header(*detail)->lblDetailBy()->text(), "BY: ANA");
  // visibleText drops the markup, while html keeps it and appends SpotlightBodyCell's style block.
  EXPECT_EQ(body(*detail)->bodyView()->visibleText(), "Linen everywhere.");
  EXPECT_EQ(body(*detail)->bodyView()->html(),
            "<p>Linen <b>everywhere</b>.</p>" + tavlin::SpotlightBodyCell::styleBlock());
  EXPECT_TRUE(SpotLightService::cachedSpotlights.empty()) << "the list's kept articles stay";
}

TEST_F(SpotlightDetailVCTest, AFailedOrLateDetailLeavesTheGivenArticle) {
  server().reply("/apis/spotlightDetails", LoopbackServer::Reply::raw("down", 500));
  auto detail = open(listArticle());
  waitFor([&] { return !detail->loadIndicator()->isAnimating(); });
  EXPECT_EQ(header(*detail)->lblDetailTitle()->text(), "SUMMER EDIT");
  // Dismissing and resetting releases the first screen before the late case starts.
  driver().topMostPresented()->dismiss(true);
  settle();
  detail.reset();

  HeldReply late(json{{"status", "success"}, {"data", {{"spotlight_id", "s1"}}}});
  server().reply("/apis/spotlightDetails", late.handler());
  std::weak_ptr<SpotlightDetailVC> gone = open(listArticle());
  ASSERT_TRUE(server().waitForRequests(2));
  // The back button dismisses the screen, and a fresh button is enough as the sender.
  gone.lock()->backButtonTapped(*std::make_shared<kit::Button>());
  settle();
  EXPECT_TRUE(released(gone));
  late.release();
  queue().runFor(1);
  // Two screens were opened, and each logged dispose once.
  EXPECT_EQ(logged("SpotlightDetailVC", "dispose"), 2);
}

TEST_F(SpotlightDetailVCTest, WithoutAnArticleItShowsAndAsksNothing) {
  // With a null article nothing is requested and both sections have no rows.
  auto detail = open(nullptr);
  queue().runFor(1);
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_FALSE(detail->loadIndicator()->isAnimating());
  EXPECT_EQ(detail->spotlightInfoTabelView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(detail->spotlightInfoTabelView()->numberOfRowsInSection(1), 0);
}

// The article comes as text with no address of its own: a link opens only when it starts with a
// web scheme, whatever its query holds, and any other says why.
TEST_F(SpotlightDetailVCTest, OnlyWebLinksInTheBodyOpenAndOthersSayWhy) {
  auto article = listArticle();
  article->spotlight = "<a href=\"https://tavlin.app/linen\">Linen</a>";
  // A fail-status reply leaves the given article, and its body link, in place.
  server().reply("/apis/spotlightDetails", json{{"status", "fail"}});
  auto detail = open(article);
  auto cell = body(*detail);
  ASSERT_TRUE(cell);
  struct Case {
    std::string link;
    std::string opened;  // the in-app browser's address; "" when nothing opens
    bool saysWhy;
  };
  // Surrounding spaces are trimmed, and the scheme and host are lower-cased while the path keeps
  // its case. A bare host with a port gets https. A space inside a link brings the alert, but a
  // fragment-only link does nothing silently. Relative links, a web address found only in the
  // query, text before an @ in the host, and non-web schemes each bring the alert.
  const Case cases[] = {
      {"https://tavlin.app/linen", "https://tavlin.app/linen", false},
      {" HTTPS://Tavlin.App/Linen#care ", "https://tavlin.app/Linen#care", false},
      {"tavlin.app:8443/linen", "https://tavlin.app:8443/linen", false},
      {"https://tavlin.app/linen care", "", true},
      {"#care", "", false},
      {"/relative", "", true},
      {"looks/linen?from=https://tavlin.app", "", true},
      {"linen.html?next=http://evil.example/x", "", true},
      {"https://tavlin.app@evil.example/linen", "", true},
      {"javascript:alert(1)", "", true},
      {"mailto:a@b.c", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // The tap handler is called directly with the raw link, as the HTML view would call it.
    cell->htmlViewDidTapLink(*cell->bodyView(), c.link);
    settle();
    const auto top = driver().topMostPresented();
    const auto browser = std::dynamic_pointer_cast<kit::BrowserViewController>(top);
    EXPECT_EQ(browser ? browser->url() : "", c.opened);
    const auto alert = std::dynamic_pointer_cast<kit::AlertController>(top);
    EXPECT_EQ(alert ? alert->message().value_or("") : "",
              std::string(c.saysWhy ? "This link can't be opened." : ""));
    // Whatever opened is dismissed so each case starts from the detail screen, which the last
    // check confirms.
    if (browser || alert)
      top->dismiss(false);
    settle();
    EXPECT_EQ(driver().topMostPresented(), detail);
  }
}

}  // namespace
