#pragma once
// The offers of the Offers tab, the rooms of one designer and the goods pinned on one room's
// picture. Called by the offers and room screens; keeps no state and needs no signed-in user.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/Offers.hpp"
#include "src/model/RoomItemDetails.hpp"

namespace tavlin {

class OffersService {
 public:
  // Error (never set), the service's message, success, the records in reply order and the offset
  // of the next page (0 when the reply gives none). Records are read from any reply but a
  // refusal, which carries none (ApiReply).
  template <typename Record>
  struct ListResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    std::vector<std::shared_ptr<Record>> records{};
    std::int64_t nextOffset = 0;

    bool operator==(const ListResult&) const = default;
  };
  template <typename Record>
  using ListCompletion = std::function<void(ListResult<Record> result)>;
  using OffersCompletion = ListCompletion<Offers>;
  using RoomsCompletion = ListCompletion<DesignerRooms>;
  // As above, then the room's picture: none when the reply has none, empty on time-out.
  struct RoomItemsResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    std::vector<std::shared_ptr<RoomItemDetails>> items{};
    std::int64_t nextOffset = 0;
    std::optional<std::string> roomImage{};

    bool operator==(const RoomItemsResult&) const = default;
  };
  using RoomItemsCompletion = std::function<void(RoomItemsResult result)>;

  static void OffersList(const std::string& offset, OffersCompletion completion);
  static void designerRoomsList(const std::string& offset,
                                const std::string& designerId,
                                RoomsCompletion completion);
  static void designerRoomsDetails(const std::string& offset,
                                   const std::string& roomId,
                                   RoomItemsCompletion completion);
};

}  // namespace tavlin
