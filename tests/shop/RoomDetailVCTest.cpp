/*
 * Exercises the room screen, which lists a designer room's goods beside the room's picture with a
 * pin per placed good, and the designer's rooms list that opens it, both run against a loopback
 * server. The fixture's roomShown serves the roomCoordinates reply and, if asked, a white 400 by
 * 300 PNG, then pushes a RoomDetailVC for room "r-1" and waits until loading ends and the pins are
 * placed. Tests then read the screen's views, call its table and delegate methods directly, or tap
 * through the screen driver. The static helpers pinRect, drawPin and pinPosition are checked
 * without a screen. Other tests replace factories on the shared Screens object, or hold replies
 * back to check what happens once a screen is gone.
 */
#include "src/shop/RoomDetailVC.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/model/Rooms.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/ShopAssets.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::LoopbackServer;
using tavlin::DesignerRoomVC;
using tavlin::RoomDetailVC;

// Builds one good as the roomCoordinates reply lists it. Each axis is a string and is left out of
// the object when absent, so a good can have no place or an unparsable one. The designer id is
// "d-" plus the good's id, which the designer-link test expects back as "d-a".
json roomGood(const std::string& id,
              std::optional<std::string> x,
              std::optional<std::string> y,
              const std::string& shop = "") {
  json item{{"item_id", id},
            {"item_name", "Good " + id},
            {"item_price", "12.50"},
            {"designer_name", "Atelier"},
            {"designer_id", "d-" + id},
            {"shop_url", shop}};
  if (x)
    item["x_axis"] = *x;
  if (y)
    item["y_axis"] = *y;
  return item;
}

// Encodes a white 400 by 300 image as PNG for the room picture. The bytes are copied into a string
// because the raw server reply takes its body as one.
std::string roomPicturePNG() {
  const auto bytes = *kit::Image::filled({400, 300}, kit::Color::white())->pngData();
  return std::string(bytes.begin(), bytes.end());
}

class RoomDetailVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Shop assets are registered before any screen is built, so the shop's named images are there
  // for the code under test.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerShopAssets();
  }
  // Serves the room's reply, pushes a RoomDetailVC for room "r-1" titled "Loft" and returns it
  // once shown. With withPicture, the PNG is also served and its address goes in room_image;
  // without it, the reply names no picture at all.
  std::shared_ptr<RoomDetailVC> roomShown(std::vector<json> goods, bool withPicture = true) {
    json reply{{"status", "success"}, {"data", goods}};
    if (withPicture) {
      server().reply("/room.png", LoopbackServer::Reply::raw(roomPicturePNG(), 200, "image/png"));
      reply["room_image"] = server().url("/room.png");
    }
    server().reply("/apis/roomCoordinates", reply);
    auto room = std::make_shared<RoomDetailVC>();
    room->roomData = std::make_shared<tavlin::DesignerRooms>("r-1");
    room->roomData->title = "Loft";
    push(room);
    // The load indicator stopping marks the reply as handled. Pins are awaited only when there is
    // both a picture and at least one good, the only case in which the tests expect any.
    waitFor([&] { return !room->loadIndicator()->isAnimating(); });
    if (withPicture && !goods.empty())
      waitFor([&] { return room->pinsPlaced(); });
    return room;
  }
  // Reads each row's card background in row order by asking the controller for every cell. The
  // selected good's row is black and the others white, as the tap test checks.
  std::vector<kit::Color> roomRowColours(RoomDetailVC& room) {
    std::vector<kit::Color> colours;
    auto& table = *room.roomsTableView();
    for (int row = 0; row < room.numberOfRowsInSection(table, 0); ++row) {
      auto cell = std::dynamic_pointer_cast<tavlin::RoomDetailTableCell>(
          room.cellForRowAt(table, {0, row}));
      colours.push_back(*cell->containerView()->backgroundColor());
    }
    return colours;
  }
};

// pinPosition turns a good's fractional axes into percentages, and pinRect places a 64 by 70 pin
// for them. For example, 50% of 400 and 25% of 300 give the point (200, 75); the rect starts at x
// 168 = 200 − 64/2 and at y 41, which is 34 above 75.
TEST_F(RoomDetailVCTest, PinsArePlacedByTheirShareOfThePicture) {
  const kit::Rect pin = RoomDetailVC::pinRect({400, 300}, 50, 25);
  EXPECT_EQ(pin, (kit::Rect{168, 41, 64, 70}));

  // The drawn picture carries the pin there and nowhere else.
  const auto plain = kit::Image::filled({400, 300}, kit::Color::white());
  tavlin::registerShopAssets();
  const auto pinned = RoomDetailVC::drawPin(*plain, 50, 25);
  ASSERT_EQ(pinned->size(), (kit::Size{400, 300}));
  const double scale = pinned->scale();
  // The sample point is 20 points right of and 10 below the pin's corner, converted to pixels by
  // the image's scale, where the drawn pin is mostly red. A point at (20, 20), far from the pin,
  // must stay white.
  const kit::Color head =
      pinned->pixel(static_cast<int>((168 + 20) * scale), static_cast<int>((41 + 10) * scale));
  EXPECT_GT(head.red, 0.5);
  EXPECT_LT(head.green, 0.4);
  EXPECT_EQ(pinned->pixel(static_cast<int>(20 * scale), static_cast<int>(20 * scale)),
            kit::Color::white());
  // A picture decoded smaller than its size for the view it is shown in keeps its pixels.
  const auto shrunk =
      RoomDetailVC::drawPin(*kit::Image::filled({400, 300}, kit::Color::white(), 0.5), 50, 25);
  EXPECT_EQ(shrunk->size(), (kit::Size{400, 300}));
  EXPECT_EQ(shrunk->pixelWidth(), 200);
  EXPECT_EQ(shrunk->pixelHeight(), 150);

  struct Case {
    std::optional<std::string> x, y;
    std::optional<kit::Point> position;
  };
  // Axes that parse become percentages: "0.5" and "0.25" give (50, 25), and " 0.1 " with its
  // spaces and "1" give (10, 100). A missing axis, a word, an empty string or "nan" in either axis
  // gives no position.
  const std::vector<Case> cases{
      {"0.5", "0.25", kit::Point{50, 25}}, {" 0.1 ", "1", kit::Point{10, 100}},
      {std::nullopt, "0.3", std::nullopt}, {"left", "0.3", std::nullopt},
      {"0.2", "", std::nullopt},           {"nan", "0.2", std::nullopt}};
  for (const auto& c : cases) {
    tavlin::RoomItemDetails item("i");
    item.x_axis = c.x;
    item.y_axis = c.y;
    // The x string is streamed with any failure so the failing case can be told apart.
    EXPECT_EQ(RoomDetailVC::pinPosition(item), c.position) << c.x.value_or("<none>");
  }
}

TEST_F(RoomDetailVCTest, TapsHitMarkersStrictlyWithinSevenPointsAndTheLastHitWins) {
  // Good c's x axis is not a number, so c is listed but gets no marker. Goods a and b sit 5 and 3
  // percentage points apart, close enough for one tap to reach both.
  auto room = roomShown({roomGood("a", "0.5", "0.25"), roomGood("b", "0.55", "0.28"),
                         roomGood("c", "bad", "0.2"), roomGood("d", "0.9", "0.9")});
  EXPECT_EQ(room->titleLabel()->text(), "Loft");
  EXPECT_EQ(server().requests().front().path, "/apis/roomCoordinates");
  // The screen asks for the first page of the room's goods by room id, with offset and id both
  // sent as strings.
  EXPECT_EQ(server().requests().front().json(), (json{{"offset", "0"}, {"room_id", "r-1"}}));
  ASSERT_EQ(room->items().size(), 4u);
  // The good without a place is listed, without a marker.
  const auto& markers = room->roomImageV()->subviews();
  // Markers start hidden, one per placed good, at the good's percentages. A marker's tag is the
  // good's index in the list, not the marker's own, so marker 2 belongs to good d at index 3.
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[0]->frame().origin, (kit::Point{50, 25}));
  EXPECT_TRUE(markers[0]->isHidden());
  EXPECT_EQ(markers[2]->tag(), 3);

  const kit::Size size = room->roomImageV()->frame().size;
  // Taps are given in percent of the picture view's frame, the same space marker positions use, so
  // the distances below are in percentage points.
  const auto tapAtPercent = [&](double px, double py) {
    room->pictureTappedAt({px / 100 * size.width, py / 100 * size.height});
    settle();
  };
  // Reach is strict: 50 − 43 = 7 misses, while 43.1 is 6.9 away and hits marker 0.
  tapAtPercent(43, 25);  // exactly 7 points left of marker 0: no hit
  EXPECT_FALSE(room->selectedIndex());
  tapAtPercent(43.1, 25);
  EXPECT_EQ(room->selectedIndex(), 0);
  // (52, 26) is within reach of both marker 0 at (50, 25) and marker 1 at (55, 28); the last
  // marker hit wins, so good 1 is selected.
  tapAtPercent(52, 26);  // within reach of both 0 and 1: the later one stays
  EXPECT_EQ(room->selectedIndex(), 1);
  // The nearest marker, d at (90, 90), is far out of reach, and a tap that hits nothing leaves the
  // previous selection in place.
  tapAtPercent(10, 90);  // nothing there: the selection stays
  EXPECT_EQ(room->selectedIndex(), 1);

  // Only the selected row, index 1, shows the black card.
  const auto colours = roomRowColours(*room);
  EXPECT_EQ(colours, (std::vector<kit::Color>{kit::Color::white(), kit::Color::black(),
                                              kit::Color::white(), kit::Color::white()}));

  // A real tap on the picture goes the same way.
  driver().screen().tapAt(support::ScreenDriver::frameInWindow(*room->roomImageV()).origin +
                          kit::Point{0.9 * size.width + 1, 0.9 * size.height + 1});
  settle();
  EXPECT_EQ(room->selectedIndex(), 3);
}

TEST_F(RoomDetailVCTest, RowsShowTheGoodAndShopAfterAskingOrOpenTheGood) {
  // The four shop fields cover a web address, a script scheme, no shop at all, and an address with
  // a query string.
  auto room =
      roomShown({roomGood("a", "0.5", "0.5", "https://shop.example/a"),
                 roomGood("b", "0.2", "0.2", "javascript:steal()"), roomGood("c", "0.3", "0.3"),
                 roomGood("d", "0.7", "0.7", "https://shop.example/d?size=M")});
  auto& table = *room->roomsTableView();
  auto cell =
      std::dynamic_pointer_cast<tavlin::RoomDetailTableCell>(room->cellForRowAt(table, {0, 0}));
  EXPECT_EQ(cell->lblItemName()->text(), "Good a");
  EXPECT_EQ(cell->lblItemDesigner()->attributedText()->string(), "See More By Atelier");
  // The SHOP NOW button's tag is its row, which the delegate uses to find the good.
  EXPECT_EQ(cell->btnShopNow()->tag(), 0);

  // A row and a good's SHOP NOW hand its address to the desktop's browser after a yes.
  support::BrowserOpener opener;
  // expectOpensOnlyOnYes runs the action and expects the address to reach the opener only once the
  // question is answered yes. The opener is cleared between checks so each check sees only its own
  // address.
  support::expectOpensOnlyOnYes(
      driver(), opener, [&] { driver().tapRow(table, {0, 0}); }, "https://shop.example/a");
  opener.clear();
  support::expectOpensOnlyOnYes(
      driver(), opener,
      [&] {
        // Row 3 is scrolled to, without animation, until its cell exists, and then its button is
        // tapped. The query string reaches the browser unchanged.
        table.scrollToRow({0, 3}, kit::TableView::ScrollPosition::none, false);
        auto shown = std::dynamic_pointer_cast<tavlin::RoomDetailTableCell>(table.cellForRow({0, 3}));
        ASSERT_TRUE(shown);
        screen().tap(*shown->btnShopNow());
      },
      "https://shop.example/d?size=M");
  opener.clear();

  // A shop field that is no web address opens nothing.
  room->roomDetailTableCellDidTapShopNow(*cell, [&]() -> kit::Button& {
    cell->btnShopNow()->setTag(1);
    return *cell->btnShopNow();
  }());
  settle();
  EXPECT_EQ(driver().topMostPresented(), window().rootViewController());
  EXPECT_TRUE(opener.addresses().empty());

  // A good without a shop opens its own screen, fetched under the overlay.
  server().reply("/apis/getItemById", json{{"status", "fail"}}, 500);
  const auto before = server().requestCount();
  room->didSelectRowAt(table, {0, 2});
  EXPECT_TRUE(tavlin::UIUtil::progressOverlay());
  ASSERT_TRUE(server().waitForRequests(before + 1));
  waitFor([] { return !tavlin::UIUtil::progressOverlay(); });
}

TEST_F(RoomDetailVCTest, TheDesignerLinkOpensTheDesignerPage) {
  std::vector<std::string> opened;
  // The designer-page factory on the shared Screens is replaced so it records which designer the
  // link hands over.
  tavlin::Screens::shared().makeDesignerVC = [&](std::shared_ptr<tavlin::Designer> d) {
    opened.push_back(d->id);
    return std::make_shared<kit::ViewController>();
  };
  // Shown without a picture, so roomShown returns once loading ends and does not wait for pins.
  auto room = roomShown({roomGood("a", "0.5", "0.5")}, false);
  server().reply(
      "/apis/getDesignerInfo",
      json{{"status", "success"}, {"data", {{"designer_id", "d-a"}, {"username", "at"}}}});
  auto cell = std::dynamic_pointer_cast<tavlin::RoomDetailTableCell>(
      room->cellForRowAt(*room->roomsTableView(), {0, 0}));
  // Tapping the designer label fetches the designer's info by the good's designer id, "d-a", and
  // passes the designer built from the reply to the factory.
  room->roomDetailTableCellDidTapDesigner(*cell, *cell->lblItemDesigner());
  waitFor([&] { return !opened.empty(); });
  EXPECT_EQ(opened, (std::vector<std::string>{"d-a"}));
  EXPECT_EQ(server().requests().back().json()["designer_id"], "d-a");
  // Without the picture there are no pins and taps select nothing.
  EXPECT_TRUE(room->roomImageV()->subviews().empty());
}

TEST_F(RoomDetailVCTest, AnEmptyOrLateReplyLeavesNothing) {
  // With no goods, the screen shows no rows and sets no picture, even though the reply names one.
  auto room = roomShown({});
  EXPECT_EQ(room->numberOfRowsInSection(*room->roomsTableView(), 0), 0);
  EXPECT_FALSE(room->roomImageV()->image());
  driver().goBack();

  // The second screen's reply is held so the screen can be popped while its request is still out.
  HeldReply held(json{{"status", "success"}, {"data", {roomGood("a", "0.5", "0.5")}}});
  server().reply("/apis/roomCoordinates", held.handler());
  auto late = std::make_shared<RoomDetailVC>();
  late->roomData = std::make_shared<tavlin::DesignerRooms>("r-2");
  // Once the local pointer is reset, only the navigation stack keeps the screen alive, so going
  // back must free it while the reply is still pending. After release, the queue runs on so the
  // reply arrives with no screen to reach.
  std::weak_ptr<RoomDetailVC> weak = push(late);
  late.reset();
  // Two requests in all: the first screen's and this one.
  ASSERT_TRUE(server().waitForRequests(2));
  driver().goBack();
  EXPECT_TRUE(released(weak));
  held.release();
  queue().runFor(1);
}

TEST_F(RoomDetailVCTest, TheRoomsListShowsTheDesignersRoomsAndOpensThem) {
  // One page holds two rooms; the summary supplies the designer id that is asked for and the
  // list's title.
  server().reply(
      "/apis/rooms",
      json{{"status", "success"},
           {"data",
            {{{"room_id", "r-1"}, {"title", "Loft"}}, {{"room_id", "r-2"}, {"title", "Studio"}}}}});
  auto summary = std::make_shared<tavlin::Rooms>();
  summary->room_designer_id = "d-9";
  summary->name = "Atelier rooms";
  auto list = std::make_shared<DesignerRoomVC>();
  list->designerRoom = summary;
  // The stack's own bar is visible before the list is pushed, so hiding it afterwards is the
  // list's doing.
  ASSERT_FALSE(navigation().isNavigationBarHidden());
  push(list);
  waitFor([&] { return !list->loadIndicator()->isAnimating(); });
  // The list draws its own bar: the stack's bar hides, and one back button shows.
  EXPECT_TRUE(navigation().navigationBar()->isHidden());
  EXPECT_EQ(screen().findAll(support::By::label("Back")).size(), 1u);
  // The list asks for its first page with the summary's designer id, both values sent as strings.
  EXPECT_EQ(onlyRequest().json(), (json{{"offset", "0"}, {"room_designer_id", "d-9"}}));
  EXPECT_EQ(list->titleLabel()->text(), "Atelier rooms");
  EXPECT_TRUE(list->lblInfoMessage()->isHidden());
  auto& table = *list->roomsTableView();
  EXPECT_EQ(list->numberOfRowsInSection(table, 0), 2);
  // Each room row is 220 points tall.
  EXPECT_DOUBLE_EQ(*list->heightForRowAt(table, {0, 0}), 220);

  // The room screen opened next gets an empty but successful reply.
  server().reply("/apis/roomCoordinates", json{{"status", "success"}, {"data", json::array()}});
  auto cell =
      std::dynamic_pointer_cast<tavlin::DesignerRoomTableCell>(list->cellForRowAt(table, {0, 1}));
  // The View Room button of row 1 opens room "r-2". The room screen keeps the stack's bar hidden
  // and adds no second back button.
  list->designerRoomTableCellDidTapViewRoom(*cell->btnViewRoom());
  settle();
  auto opened = std::dynamic_pointer_cast<RoomDetailVC>(navigation().topViewController());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->roomData->room_id, "r-2");
  EXPECT_TRUE(navigation().navigationBar()->isHidden());
  EXPECT_EQ(screen().findAll(support::By::label("Back")).size(), 1u) << "two back buttons";
}

TEST_F(RoomDetailVCTest, ARoomsListWithoutSummaryAsksForDesignerZeroAndSaysWhenEmpty) {
  // A 500 failure leaves the list with no rooms.
  server().reply("/apis/rooms", json{{"status", "fail"}}, 500);
  auto list = push(std::make_shared<DesignerRoomVC>());
  waitFor([&] { return !list->loadIndicator()->isAnimating(); });
  // With no summary, the designer id sent is "0", the title stays empty and the info message
  // shows.
  EXPECT_EQ(onlyRequest().json()["room_designer_id"], "0");
  EXPECT_EQ(list->titleLabel()->text(), "");
  EXPECT_FALSE(list->lblInfoMessage()->isHidden());
}

// A good's card ends in a grey foot, which parts it from the next; beside the card, where a line
// across the row would show, the row's foot is as blank as the margin above it.
TEST_F(RoomDetailVCTest, CardsArePartedByTheirFootAloneWithNoLineUnderTheRow) {
  auto room = roomShown({roomGood("g-4", "0.5", "0.25"), roomGood("g-9", "0.2", "0.6")});
  window().layoutIfNeeded();
  auto cell = room->roomsTableView()->cellForRow({0, 0});
  ASSERT_NE(cell, nullptr);
  const kit::Rect row = cell->convertRectTo(cell->bounds(), nullptr);
  // The window is painted at two pixels per point, so row coordinates in points are doubled to get
  // pixels.
  kit::Renderer renderer(2);
  const auto painted = renderer.render(window());
  // The sampled column is 4 points in from the row's right edge, beside the card. The reference
  // colour is taken 3 points above the row's bottom, and both pixel rows of the last point must
  // match it. For a row ending at 100 points, pixels 198 and 199 are compared with pixel 194.
  const int x = static_cast<int>((row.maxX() - 4) * 2);
  const kit::Color margin = painted.pixel(x, static_cast<int>((row.maxY() - 3) * 2));
  for (int y = static_cast<int>((row.maxY() - 1) * 2); y < static_cast<int>(row.maxY() * 2); ++y)
    EXPECT_EQ(painted.pixel(x, y), margin) << "pixel row " << y;
}

}  // namespace
