/*
 * Checks OffersService's three paged lists against scripted replies: offers, a designer's rooms
 * and a room's items. The environment's answer and timeOut helpers run one request and return the
 * values its single completion gave. Entries are read one by one, and those without a usable id
 * are dropped with a log line. A numeric offset in the reply becomes the next page's offset. A
 * time-out reports the fixed text below, while a dropped connection reports no message.
 */
#include "src/api/OffersService.hpp"

#include <vector>

#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::OffersService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using OffersRecorder = support::CompletionRecorder<OffersService::OffersCompletion>;
using RoomsRecorder = support::CompletionRecorder<OffersService::RoomsCompletion>;
using ItemsRecorder = support::CompletionRecorder<OffersService::RoomItemsCompletion>;

// The message every list reports on a time-out.
constexpr char kTimeoutText[] =
    "Unable to get Offers at the moment, please make sure you have internet connection and try "
    "later";

using OffersServiceTest = support::ApiTestEnvironment;

// No status means success is false, yet the offers are still returned and the message passes
// through. The offer_id 7 is a number, so that entry is dropped and logged. The empty text id is
// kept. The request sends the offset as text and no user, even when signed in.
TEST_F(OffersServiceTest, OffersAreReadEntryByEntryWithoutAStatus) {
  signIn();
  const auto [error, message, success, offers, next] = answer<OffersRecorder>(
      "/apis/offers",
      Reply::json({{"message", "partial"},
                   {"offset", 12},
                   {"data",
                    {{{"offer_id", "o1"}, {"title", "Sale"}, {"designer_id", "d9"}},
                     {{"offer_id", 7}},
                     {{"offer_id", ""}}}}}),
      [](auto done) { OffersService::OffersList("0", done); });

  EXPECT_EQ(onlyRequest().json(), (json{{"offset", "0"}})) << "no user, offset as text";
  EXPECT_FALSE(error);
  EXPECT_EQ(message, "partial");
  EXPECT_FALSE(success);
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0]->offerTitle, "Sale");
  EXPECT_EQ(offers[0]->offerDesignerId, "d9");
  EXPECT_EQ(offers[1]->offerId, "");
  EXPECT_EQ(next, 12);
  EXPECT_EQ(logged("offer id is missing...", "parse(with:)"), 1);
}

TEST_F(OffersServiceTest, StatusOffsetAndListFollowTheirOwnRules) {
  struct Case {
    const char* name;
    Reply reply;
    bool success;
    std::size_t offers;
    std::int64_t next;
  };
  // The status is trimmed and compared in any case, but must be exactly success: "successful"
  // fails. An offset given as text, here "12", is not read, so next is 0. A single text entry in
  // data spoils the whole list.
  const std::vector<Case> cases{
      {"padded capital success, offset as text",
       Reply::json(
           {{"status", "\n SUCCESS \t"}, {"offset", "12"}, {"data", {{{"offer_id", "o"}}}}}),
       true, 1, 0},
      {"status that only begins with success", Reply::json({{"status", "successful"}}), false, 0,
       0},
      {"data with a text entry", Reply::json({{"data", {{{"offer_id", "o"}}, "x"}}}), false, 0, 0},
      {"lost connection", Reply::drop(), false, 0, 0},
      {"not an object", Reply::json(json::array({{{"offer_id", "o"}}})), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [error, message, success, offers, next] = answer<OffersRecorder>(
        "/apis/offers", c.reply, [](auto done) { OffersService::OffersList("0", done); });
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(offers.size(), c.offers);
    EXPECT_EQ(next, c.next);
  }
}

TEST_F(OffersServiceTest, RoomsOfADesignerAndTheGoodsOfARoom) {
  // The room without room_id is dropped. The request names the designer as room_designer_id, with
  // the offset as text.
  const auto rooms = answer<RoomsRecorder>(
      "/apis/rooms",
      Reply::json({{"status", "success"},
                   {"data", {{{"room_id", "r1"}, {"title", "Loft"}}, {{"title", "no id"}}}}}),
      [](auto done) { OffersService::designerRoomsList("0", "d9", done); });
  // The item keeps x_axis as text, and its missing price reads as "0.0". The entry without item_id
  // is dropped, the numeric offset 3 becomes nextOffset, and room_image is read as the picture.
  const auto items = answer<ItemsRecorder>(
      "/apis/roomCoordinates",
      Reply::json({{"status", "success"},
                   {"room_image", "https://img.example/loft.jpg"},
                   {"offset", 3},
                   {"data", {{{"item_id", "i1"}, {"x_axis", "0.5"}}, {{"item_name", "no id"}}}}}),
      [](auto done) { OffersService::designerRoomsDetails("0", "r1", done); });
  const auto withoutPicture = answer<ItemsRecorder>(
      "/apis/roomCoordinates", Reply::json({{"status", "success"}}),
      [](auto done) { OffersService::designerRoomsDetails("0", "r1", done); });

  const auto requests = server().requests();
  EXPECT_EQ(requests[0].json(), (json{{"offset", "0"}, {"room_designer_id", "d9"}}));
  EXPECT_EQ(requests[1].json(), (json{{"offset", "0"}, {"room_id", "r1"}}));
  ASSERT_EQ(rooms.records.size(), 1u);
  EXPECT_EQ(rooms.records[0]->title, "Loft");
  ASSERT_EQ(items.items.size(), 1u);
  EXPECT_EQ(items.items[0]->x_axis, "0.5");
  EXPECT_EQ(items.items[0]->price, "0.0");
  EXPECT_EQ(items.nextOffset, 3);
  EXPECT_EQ(items.roomImage, "https://img.example/loft.jpg");
  EXPECT_EQ(withoutPicture.roomImage, std::nullopt);
  // The room parser and the item parser log the same words, so the two dropped entries count 2.
  EXPECT_EQ(logged("room id is missing...", "parse(with:)"), 2) << "a room and a good";
  int dumps = 0;
  for (const auto& entry : logEntries())
    dumps += entry.label == "tmp-log" && entry.message.starts_with("get Offers rawData: {");
  EXPECT_EQ(dumps, 3) << "the three lists log the same words";
}

TEST_F(OffersServiceTest, TimeOutsAndFailuresGiveEmptyPages) {
  EXPECT_EQ(timeOut<OffersRecorder>("/apis/offers",
                                    [](auto done) { OffersService::OffersList("0", done); }),
            OffersRecorder::Values(std::nullopt, kTimeoutText, false, {}, 0));
  EXPECT_EQ(timeOut<RoomsRecorder>(
                "/apis/rooms", [](auto done) { OffersService::designerRoomsList("0", "d", done); }),
            RoomsRecorder::Values(std::nullopt, kTimeoutText, false, {}, 0));
  // Only the item list adds a picture. A time-out gives it as an empty text, while a dropped
  // connection below gives none, along with no message.
  EXPECT_EQ(timeOut<ItemsRecorder>(
                "/apis/roomCoordinates",
                [](auto done) { OffersService::designerRoomsDetails("0", "r", done); }),
            ItemsRecorder::Values(std::nullopt, kTimeoutText, false, {}, 0, ""))
      << "an empty picture, not none";
  EXPECT_EQ(
      answer<ItemsRecorder>("/apis/roomCoordinates", Reply::drop(),
                            [](auto done) { OffersService::designerRoomsDetails("0", "r", done); }),
      ItemsRecorder::Values(std::nullopt, std::nullopt, false, {}, 0, std::nullopt));
}

}  // namespace
