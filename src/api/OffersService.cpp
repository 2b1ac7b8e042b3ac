/*
 * Fetches three paged lists through one reader: offers, a designer's rooms and the goods on a
 * room. requestList and designerRoomsDetails send the request with a Once-wrapped completion, and
 * readPage turns the reply's envelope into records and the next offset. The caller's result is
 * filled from that page, or left at its defaults when no page could be read. The time-out handler
 * sets only a message.
 */
#include "src/api/OffersService.hpp"

#include "kelbrin/Log.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

using Parameters = ApiRequest::Parameters;

// A parsed page before it is copied into the caller's result type; each list copies records into
// its own field.
template <typename Record>
struct Page {
  std::optional<std::string> message;
  bool success = false;
  std::vector<std::shared_ptr<Record>> records;
  std::int64_t nextOffset = 0;
};

// The reading the three lists share; none for a failed transfer or a reply that is not an object.
template <typename Record>
std::optional<Page<Record>> readPage(const ApiReply& reply) {
  const auto* envelope = reply.envelope();
  if (!envelope)
    return std::nullopt;
  // The three lists have always logged under the offers' words.
  kelbrin::Log::log("get Offers rawData: " + reply.description(), kelbrin::Log::Level::trace,
                    "tmp-log");
  // success comes from the lenient status test, and records are read whatever that test says.
  Page<Record> page{reply.message(), reply.passesLenientStatusTest(), {}, 0};
  if (const auto* data = objectListField(*envelope, "data")) {
    for (const auto& element : *data) {
      // An element that Record::parse gives nothing for is skipped, so the page can hold fewer
      // records than the reply.
      if (auto record = Record::parse(element))
        page.records.push_back(std::move(record));
    }
  }
  // A missing or non-integral offset gives 0. Example: "offset": 40 gives a nextOffset of 40.
  if (const auto* offset = fieldValue(*envelope, "offset"))
    page.nextOffset = integralValue(*offset).value_or(0);
  return page;
}

std::string timeoutText() {
  return TimeoutText::standard("get Offers");
}

template <typename Record>
void requestList(std::string path,
                 Parameters parameters,
                 std::string label,
                 OffersService::ListCompletion<Record> completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .label = std::move(label)},
      [done](const ApiReply& reply) {
        auto page = readPage<Record>(reply);
        // A failed transfer or a reply that is not an object gives a default result: success
        // false, no message and no records.
        if (!page)
          done({});
        else
          done({.message = std::move(page->message),
                .success = page->success,
                .records = std::move(page->records),
                .nextOffset = page->nextOffset});
      },
      [done] { done({.message = timeoutText()}); });
}

}  // namespace

void OffersService::OffersList(const std::string& offset, OffersCompletion completion) {
  requestList<Offers>("/apis/offers", ApiRequest::fields({{"offset", offset}}),
                      "OffersList(offset:_:)", std::move(completion));
}

void OffersService::designerRoomsList(const std::string& offset,
                                      const std::string& designerId,
                                      RoomsCompletion completion) {
  requestList<DesignerRooms>(
      "/apis/rooms", ApiRequest::fields({{"offset", offset}, {"room_designer_id", designerId}}),
      "designerRoomsList(offset:designerId:_:)", std::move(completion));
}

void OffersService::designerRoomsDetails(const std::string& offset,
                                         const std::string& roomId,
                                         RoomItemsCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/roomCoordinates"),
       .parameters = ApiRequest::fields({{"offset", offset}, {"room_id", roomId}}),
       .label = "designerRoomsDetails(offset:roomId:_:)"},
      [done](const ApiReply& reply) {
        auto page = readPage<RoomItemDetails>(reply);
        if (!page)
          done({});
        else
          done({.message = std::move(page->message),
                .success = page->success,
                .items = std::move(page->records),
                .nextOffset = page->nextOffset,
                .roomImage = reply.text("room_image")});
      },
      [done] { done({.message = timeoutText(), .roomImage = std::string()}); });
}

}  // namespace tavlin
