/*
 * Drives the offers screen, and for card drawing also a designer's rooms screen, against a fake
 * API server. It checks the first load, how cards render, how failed or empty loads are shown and
 * retried, what late replies do, and where tapping an offer leads. The fixture replaces the
 * designer factory in Screens, so opening a designer only records its id in openedDesigners.
 * offersShown answers /apis/offers with the given entries and returns once the load indicator
 * stops. Tests that must see the screen mid-request hold the reply with HeldReply and release it
 * when ready.
 */
#include "src/shop/OffersViewController.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Application.hpp"
#include "src/app/AppAssets.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Rooms.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/OffersTableCell.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::OffersViewController;

// designer_id and url are written only when given. Passing std::nullopt therefore tests a missing
// field, while a blank string tests a present one.
json offersEntry(const std::string& id,
                 std::optional<std::string> designer,
                 std::optional<std::string> url) {
  json offer{{"offer_id", id}, {"image", "http://127.0.0.1:9/" + id + ".jpg"}};
  if (designer)
    offer["designer_id"] = *designer;
  if (url)
    offer["url"] = *url;
  return offer;
}

class OffersViewControllerTest
    : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Returns a bare screen instead of a designer screen, so tests learn which designer opened
    // without loading one.
    tavlin::Screens::shared().makeDesignerVC = [this](std::shared_ptr<tavlin::Designer> d) {
      openedDesigners.push_back(d->id);
      return std::make_shared<kit::ViewController>();
    };
  }
  std::shared_ptr<OffersViewController> offersShown(std::vector<json> offers) {
    server().reply("/apis/offers", json{{"status", "success"}, {"offset", 10}, {"data", offers}});
    auto screen = push(std::make_shared<OffersViewController>());
    // Once the indicator stops, the reply has been handled, whatever it said.
    waitFor([&] { return !screen->loadIndicator()->isAnimating(); });
    return screen;
  }
  std::vector<std::string> openedDesigners;
};

TEST_F(OffersViewControllerTest, TheFirstPageIsShownOnceAsPictureRows) {
  auto offers = offersShown({offersEntry("o1", std::nullopt, "https://shop.example/a"),
                             offersEntry("o2", std::nullopt, std::nullopt)});
  // The first request sends the offset as the string "0".
  EXPECT_EQ(onlyRequest().json(), (json{{"offset", "0"}}));
  EXPECT_EQ(offers->titleLabel()->text(), "Offers");
  auto& table = *offers->offersTableView();
  EXPECT_EQ(offers->numberOfRowsInSection(table, 0), 2);
  // A picture row is expected to be 375 / 1.7 points high, about 220.6.
  EXPECT_DOUBLE_EQ(*offers->heightForRowAt(table, {0, 0}), 375 / 1.7);
  auto cell =
      std::dynamic_pointer_cast<tavlin::OffersTableCell>(offers->cellForRowAt(table, {0, 1}));
  ASSERT_TRUE(cell);
  // Row 1, an offer without designer_id, hides the designer view of its cell.
  EXPECT_TRUE(cell->designerView()->isHidden());

  // Pushing and popping another screen brings the offers back into view; a request count of one
  // shows that reappearing does not load again.
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  EXPECT_EQ(server().requestCount(), 1u);
}

// Under each card of the offers and of a designer's rooms lies its grey edge, and between that
// and the next card nothing but the list's white: no line of the table's own.
TEST_F(OffersViewControllerTest, OffersAndRoomsCardsShowTheirEdgeAndNoLineBetweenThem) {
  server().reply("/apis/rooms", json{{"status", "success"},
                                     {"data", {{{"room_id", "r-1"}}, {{"room_id", "r-2"}}}}});
  const auto room = std::make_shared<tavlin::Rooms>();
  room->room_designer_id = "d-1";
  auto rooms = std::make_shared<tavlin::DesignerRoomVC>();
  rooms->designerRoom = room;
  // Each entry shows one list and returns its table, so the same pixel checks run on both.
  const std::pair<std::function<std::shared_ptr<kit::TableView>()>, const char*> lists[] = {
      {[&] {
         return offersShown({offersEntry("o1", std::nullopt, std::nullopt),
                             offersEntry("o2", std::nullopt, std::nullopt)})
             ->offersTableView();
       },
       "offers"},
      {[&] {
         push(rooms);
         waitFor([&] { return rooms->roomsList().size() == 2; });
         return rooms->roomsTableView();
       },
       "rooms"},
  };
  for (const auto& [show, name] : lists) {
    SCOPED_TRACE(name);
    const auto table = show();
    settle();
    const auto first = table->cellForRow({0, 0});
    ASSERT_NE(first, nullptr);
    const kit::Rect row = support::ScreenDriver::frameInWindow(*first);
    // Renders at scale 2, so at() reads the point (x, y) at pixel (2x, 2y).
    kit::Renderer renderer(2);
    const auto surface = renderer.render(window());
    const auto at = [&](double x, double y) {
      return surface.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    // The card ends 8 points above the row's foot, its edge 3 points below that, and the next
    // card begins 6 points into the next row.
    const kit::Color edge = at(row.midX(), row.maxY() - 6.5);
    EXPECT_LT(edge.red, 0.9);
    EXPECT_NEAR(edge.red, edge.blue, 0.02);
    // From 4.5 points above the foot to 5.5 below, in half-point steps at two x positions, every
    // pixel must be white.
    for (double x : {row.minX() + 20, row.midX()})
      for (double y = row.maxY() - 4.5; y < row.maxY() + 5.5; y += 0.5)
        EXPECT_EQ(at(x, y), kit::Color::white()) << x << ", " << y;
    // Pops the list so the next entry is shown in the same window.
    driver().goBack();
    settle();
  }
}

TEST_F(OffersViewControllerTest, AFailedLoadSaysSoAndTriesAgainWhenTheTabComesBack) {
  tavlin::registerAppAssets();
  constexpr int kOffersTab = 4;
  // Refused, then a reply of the service that says it failed, then the offers.
  server().reply("/apis/offers", LoopbackServer::Reply::drop());
  auto offers = std::make_shared<OffersViewController>();
  apptest::showInTabBar(window(), kOffersTab, offers);
  settle();
  apptest::tapTab(screen(), kOffersTab);
  settle();
  ASSERT_TRUE(server().waitForRequests(1));
  waitFor([&] { return !offers->loadIndicator()->isAnimating(); });
  waitFor([&] { return screen().exists(By::text(OffersViewController::kFailureText)); });
  EXPECT_FALSE(offers->loadIndicator()->isAnimating());
  EXPECT_FALSE(screen().exists(By::text(OffersViewController::kNoOffersText)))
      << "a failure is no empty list";

  // A fail status with data attached, held so the screen can be checked while the retry is out.
  support::HeldReply refused(
      LoopbackServer::Reply::json(json{{"status", "fail"}, {"data", {offersEntry("o9", "d9", {})}}}));
  server().reply("/apis/offers", refused.handler());
  // Leaving for tab 1 and coming back makes the offers appear again, which sends the retry.
  apptest::tapTab(screen(), 1);
  apptest::tapTab(screen(), kOffersTab);
  settle();
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_FALSE(screen().exists(By::text(OffersViewController::kFailureText)))
      << "not while loading again";
  EXPECT_TRUE(offers->loadIndicator()->isAnimating());
  // A second appearance while the request is out asks for nothing more.
  apptest::tapTab(screen(), 1);
  apptest::tapTab(screen(), kOffersTab);
  settle();
  refused.release();
  waitFor([&] { return screen().exists(By::text(OffersViewController::kFailureText)); });
  // Two requests in all: the appearance during the held request added none.
  EXPECT_EQ(server().requestCount(), 2u);
  EXPECT_EQ(offers->numberOfRowsInSection(*offers->offersTableView(), 0), 0)
      << "a refusal shows none of what came with it";

  // The third reply succeeds with one offer, and the failure text goes.
  server().reply("/apis/offers",
                 json{{"status", "success"}, {"data", {offersEntry("o1", std::nullopt, {})}}});
  apptest::tapTab(screen(), 1);
  apptest::tapTab(screen(), kOffersTab);
  waitFor([&] { return offers->offersList().size() == 1; });
  EXPECT_FALSE(screen().exists(By::text(OffersViewController::kFailureText)));
  EXPECT_EQ(offers->numberOfRowsInSection(*offers->offersTableView(), 0), 1);

  // Once loaded, the list stays as it is.
  apptest::tapTab(screen(), 1);
  apptest::tapTab(screen(), kOffersTab);
  settle();
  // An appearance after success sends nothing, so the count stays at three.
  EXPECT_EQ(server().requestCount(), 3u);
}

TEST_F(OffersViewControllerTest, BackInTheAppAFailedListAsksAgain) {
  // A 500 reply leaves the failure text on screen.
  server().reply("/apis/offers", json{{"status", "fail"}}, 500);
  auto offers = push(std::make_shared<OffersViewController>());
  waitFor([&] { return screen().exists(By::text(OffersViewController::kFailureText)); });

  server().reply("/apis/offers", json{{"status", "success"}, {"data", json::array()}});
  auto& app = kit::Application::shared();
  // A background and foreground cycle after the failure sends a second request, whose empty
  // success then shows the no-offers text.
  app.enterBackground();
  app.enterForeground();
  waitFor([&] { return screen().exists(By::text(OffersViewController::kNoOffersText)); });
  EXPECT_EQ(server().requestCount(), 2u);
  EXPECT_FALSE(screen().exists(By::text(OffersViewController::kFailureText)));
}

TEST_F(OffersViewControllerTest, AnEmptyListSaysSoOnlyOnceLoaded) {
  support::HeldReply empty(json{{"status", "success"}, {"data", json::array()}});
  // Held so the screen can be checked while the request is still out.
  server().reply("/apis/offers", empty.handler());
  auto offers = push(std::make_shared<OffersViewController>());
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_FALSE(screen().exists(By::text(OffersViewController::kNoOffersText)))
      << "not while loading";
  empty.release();
  waitFor([&] { return !offers->loadIndicator()->isAnimating(); });
  EXPECT_TRUE(screen().exists(By::text(OffersViewController::kNoOffersText)));
  EXPECT_FALSE(screen().exists(By::text(OffersViewController::kFailureText)));
}

TEST_F(OffersViewControllerTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  support::HeldReply late(
      json{{"status", "success"}, {"data", {offersEntry("o1", std::nullopt, {})}}});
  server().reply("/apis/offers", late.handler());
  std::weak_ptr<OffersViewController> offers = push(std::make_shared<OffersViewController>());
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(offers));
  // Going back releases the screen and logs its dispose once; the held reply then arrives with no
  // screen, and nothing more is requested.
  EXPECT_EQ(logged("OffersViewController", "dispose"), 1);
  late.release();
  queue().runFor(1);
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(OffersViewControllerTest, AnOfferOpensItsDesignerOrAsksBeforeLeavingForItsAddress) {
  auto cached = tavlin::Designer::make("d1", "atelier");
  cached->networkUpdateTimestamp = kit::Date::now();
  tavlin::Factory::shared().add(cached);
  auto offers = offersShown({
      offersEntry("cached", " d1\n", "https://shop.example/never"),
      offersEntry("blank", " \n ", "https://shop.example/coat"),
      offersEntry("script", std::nullopt, "javascript:alert(1)"),
      offersEntry("none", std::nullopt, std::nullopt),
  });
  auto& table = *offers->offersTableView();
  support::BrowserOpener opener;

  // A designer held by the cache opens at once, never the browser.
  offers->didSelectRowAt(table, {0, 0});
  settle();
  // " d1\n" must be trimmed to match the cached d1, which opens even though the offer also carries
  // an address.
  EXPECT_EQ(openedDesigners, (std::vector<std::string>{"d1"}));
  driver().goBack();

  // A blank designer identifier falls back to the address, after the confirmation.
  support::expectOpensOnlyOnYes(
      driver(), opener, [&] { driver().tapRow(table, {0, 1}); }, "https://shop.example/coat");

  // Addresses that are not web pages, and offers with nothing, do nothing.
  for (int row : {2, 3}) {
    offers->didSelectRowAt(table, {0, row});
    settle();
    EXPECT_EQ(driver().topMostPresented(), window().rootViewController());
  }
  // Only the coat address ever reached the opener.
  EXPECT_EQ(opener.addresses().size(), 1u);
}

TEST_F(OffersViewControllerTest, AnUncachedDesignerLoadsUnderTheProgressOverlay) {
  auto offers =
      offersShown({offersEntry("o1", "d7", std::nullopt), offersEntry("o2", "d8", std::nullopt)});
  HeldReply held(
      json{{"status", "success"}, {"data", {{"designer_id", "d7"}, {"username", "seven"}}}});
  server().reply("/apis/getDesignerInfo", held.handler());
  // d7 is not cached, so it is fetched by id; the overlay is up right after selection, before any
  // wait.
  offers->didSelectRowAt(*offers->offersTableView(), {0, 0});
  EXPECT_TRUE(tavlin::UIUtil::progressOverlay());
  ASSERT_TRUE(server().waitForRequests(2));
  // Request 0 loaded the offers, so request 1 is the designer fetch.
  EXPECT_EQ(server().requests()[1].json()["designer_id"], "d7");
  held.release();
  waitFor([&] { return !openedDesigners.empty(); });
  EXPECT_EQ(openedDesigners, (std::vector<std::string>{"d7"}));
  waitFor([] { return !tavlin::UIUtil::progressOverlay(); });

  // A designer that cannot be had only hides the overlay.
  driver().goBack();
  server().reply("/apis/getDesignerInfo", json{{"status", "fail"}}, 500);
  // A 500 for d8 only hides the overlay; openedDesigners still holds d7 alone.
  offers->didSelectRowAt(*offers->offersTableView(), {0, 1});
  waitFor([&] { return server().requestCount() == 3; });
  waitFor([] { return !tavlin::UIUtil::progressOverlay(); });
  EXPECT_EQ(openedDesigners.size(), 1u);
}

}  // namespace
