#include <memory>
#include <string>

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
  std::shared_ptr<SpotlightDetailVC> open(std::shared_ptr<tavlin::Spotlight> article) {
    auto detail = std::make_shared<SpotlightDetailVC>();
    detail->spotlight = std::move(article);
    detail->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    return present(detail);
  }
  std::shared_ptr<tavlin::Spotlight> listArticle() {
    auto article = std::make_shared<tavlin::Spotlight>("s1");
    article->title = "Summer edit";
    article->subtitle = "Trends";
    return article;
  }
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
  EXPECT_EQ(onlyRequest().json(), (json{{"spotlight_id", "s1"}}));
  EXPECT_TRUE(detail->loadIndicator()->isAnimating());
  ASSERT_TRUE(header(*detail));
  EXPECT_EQ(header(*detail)->lblDetailTitle()->text(), "SUMMER EDIT");
  EXPECT_FALSE(header(*detail)->detailView()->isHidden());
  EXPECT_EQ(detail->spotlightInfoTabelView()->rectForRow({0, 0}).height(), 375);
  ASSERT_TRUE(body(*detail));
  EXPECT_EQ(body(*detail)->bodyView()->visibleText(), "") << "the list gave no body";

  reply.release();
  waitFor([&] { return !detail->loadIndicator()->isAnimating(); });
  EXPECT_EQ(header(*detail)->lblDetailTitle()->text(), "SUMMER EDIT, REVISED");
  EXPECT_EQ(header(*detail)->lblDetailBy()->text(), "BY: ANA");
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
  driver().topMostPresented()->dismiss(true);
  settle();
  detail.reset();

  HeldReply late(json{{"status", "success"}, {"data", {{"spotlight_id", "s1"}}}});
  server().reply("/apis/spotlightDetails", late.handler());
  std::weak_ptr<SpotlightDetailVC> gone = open(listArticle());
  ASSERT_TRUE(server().waitForRequests(2));
  gone.lock()->backButtonTapped(*std::make_shared<kit::Button>());
  settle();
  EXPECT_TRUE(released(gone));
  late.release();
  queue().runFor(1);
  EXPECT_EQ(logged("SpotlightDetailVC", "dispose"), 2);
}

TEST_F(SpotlightDetailVCTest, WithoutAnArticleItShowsAndAsksNothing) {
  auto detail = open(nullptr);
  queue().runFor(1);
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_FALSE(detail->loadIndicator()->isAnimating());
  EXPECT_EQ(detail->spotlightInfoTabelView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(detail->spotlightInfoTabelView()->numberOfRowsInSection(1), 0);
}

TEST_F(SpotlightDetailVCTest, OnlyWebLinksInTheBodyOpen) {
  auto article = listArticle();
  article->spotlight = "<a href=\"https://tavlin.app/linen\">Linen</a>";
  server().reply("/apis/spotlightDetails", json{{"status", "fail"}});
  auto detail = open(article);
  auto cell = body(*detail);
  ASSERT_TRUE(cell);
  for (const char* link : {"javascript:alert(1)", "mailto:a@b.c", "/relative"}) {
    cell->htmlViewDidTapLink(*cell->bodyView(), link);
    settle();
    EXPECT_EQ(driver().topMostPresented(), detail) << link;
  }
  cell->htmlViewDidTapLink(*cell->bodyView(), "https://tavlin.app/linen");
  settle();
  EXPECT_EQ(driver().topMostPresented<kit::BrowserViewController>()->url(),
            "https://tavlin.app/linen");
}

}  // namespace
