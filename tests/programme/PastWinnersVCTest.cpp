/*
 * Drives the past-winners grid against a loopback server. It checks what each winner cell shows
 * when an entry lacks its lookbook or its winner, and which taps reach the folio-detail route. It
 * also checks the cell size for a 375-point screen, and that empty, failed and late replies leave
 * no rows and keep no screen alive. SetUp replaces the shared showFolioDetail route, so `opened`
 * records folio ids in tap order instead of navigating.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/model/FolioItem.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::ClothItemCollectionCell;
using tavlin::PastWinnersVC;

// Each lookbook holds two items whose ids are the folio id with -a and -b added.
json pastWinnersLookbook(const std::string& id, const std::string& title) {
  return {{"folio_id", id},
          {"folio_title", title},
          {"items", json::array({{{"item_id", id + "-a"}}, {{"item_id", id + "-b"}}})}};
}

// Three entries: a full one, one without a Folio (cell 1) and one without a Winner (cell 2).
json pastWinnersReply() {
  return {
      {"status", "success"},
      {"data", json::array({{{"Folio", pastWinnersLookbook("f1", "Summer layers")},
                             {"Contest", {{"title", "Week 1"}}},
                             {"Winner", {{"username", "ada"}}}},
                            {{"Contest", {{"title", "Week 2"}}}, {"Winner", {{"username", "bea"}}}},
                            {{"Folio", pastWinnersLookbook("f3", "Rain ready")}}})}};
}

class PastWinnersVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Recording instead of navigating lets the test read which folios a tap opened and in what
    // order.
    tavlin::Screens::shared().showFolioDetail =
        [this](const std::shared_ptr<tavlin::FolioItem>& folio,
               const std::shared_ptr<kit::ViewController>&) { opened.push_back(folio->id); };
  }

  // Cells come from section 0. The cast gives null if another cell type sits there, which the
  // ASSERT_TRUE checks that follow catch.
  std::shared_ptr<ClothItemCollectionCell> cell(PastWinnersVC& winners, int item) {
    return std::dynamic_pointer_cast<ClothItemCollectionCell>(
        winners.winnerCollectionView()->cellForItem({0, item}));
  }

  std::vector<std::string> opened;
};

TEST_F(PastWinnersVCTest, ShowsEachWinnerAndOpensOnlyTheWinningLookbooks) {
  server().reply("/apis/getPastWinners_new", pastWinnersReply());
  auto winners = push(std::make_shared<PastWinnersVC>());
  waitFor([&] { return winners->winners().size() == 3; });
  // The screen asks with an empty JSON object as its body.
  EXPECT_EQ(onlyRequest().json(), json::object());
  auto& grid = *winners->winnerCollectionView();
  grid.layoutIfNeeded();
  ASSERT_EQ(grid.numberOfItemsInSection(0), 3);

  auto first = cell(*winners, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->titleLabel()->text(), "Summer layers");
  EXPECT_EQ(first->subtitleLabel0()->text(), "@ada");
  // Winner cells hide the favourite button by alpha 0.
  EXPECT_EQ(first->favoriteButton()->alpha(), 0);

  auto missing = cell(*winners, 1);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->clothItemContainerMessageLabel()->text(),
            "Unable to load Lookbook. Might have been removed.");
  EXPECT_EQ(missing->titleLabel()->text(), "");
  EXPECT_EQ(missing->subtitleLabel0()->text(), "@bea");

  auto nameless = cell(*winners, 2);
  ASSERT_TRUE(nameless);
  EXPECT_EQ(nameless->subtitleLabel0()->text(), "");

  for (int item : {0, 1, 2}) {
    driver().tapItem(grid, {0, item});
    settle();
  }
  // Only the two entries with a Folio open anything; tapping the entry without one records
  // nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{"f1", "f3"}));
}

TEST_F(PastWinnersVCTest, CellsAreTwoToARowOnAScreen375PointsWide) {
  const kit::Size size = PastWinnersVC::cellSize(375);
  // Two cells of 181.5 take 363 of the 375 points, leaving 12 over.
  EXPECT_DOUBLE_EQ(size.width, 181.5);
  EXPECT_NEAR(size.height, 256.725, 1e-9);
}

TEST_F(PastWinnersVCTest, NoWinnersAFailureAndALateReplyLeaveTheGridBlank) {
  for (auto reply :
       {LoopbackServer::Reply::json(json{{"status", "success"}, {"data", json::array()}}),
        LoopbackServer::Reply::raw("down", 503)}) {
    server().reply("/apis/getPastWinners_new", reply);
    const auto before = server().requestCount();
    auto winners = push(std::make_shared<PastWinnersVC>());
    // The test waits on the request count rather than on rows, because both replies end with zero
    // rows.
    ASSERT_TRUE(server().waitForRequests(before + 1));
    queue().runFor(1);
    EXPECT_EQ(winners->winnerCollectionView()->numberOfItemsInSection(0), 0);
    waitFor([&] { return screen().exists(By::text(PastWinnersVC::kNoWinnersText)); });
    EXPECT_TRUE(screen().exists(By::text(PastWinnersVC::kNoWinnersText)));
    driver().goBack();
  }

  HeldReply late(pastWinnersReply());
  server().reply("/apis/getPastWinners_new", late.handler());
  std::weak_ptr<PastWinnersVC> gone = push(std::make_shared<PastWinnersVC>());
  // Three requests by now: one for each loop pass and this one.
  ASSERT_TRUE(server().waitForRequests(3));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(gone));
  late.release();
  queue().runFor(1);
  // Dispose is logged once for each of the three screens, including the last, whose reply came
  // after it was released.
  EXPECT_EQ(logged("PastWinnersVC", "dispose"), 3);
}

}  // namespace
