#pragma once
// One good pinned on a room picture, with its place on the picture, price and shop. The rooms
// service reads them from its reply; the room screen places a pin per good and shows its price.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class RoomItemDetails : public kit::Object {
 public:
  explicit RoomItemDetails(std::string itemId);

  // A new good, or null (with a warning) when "item_id" is not text; empty text is accepted.
  static std::shared_ptr<RoomItemDetails> parse(const nlohmann::json& object);
  // Fills the fields whose keys hold text; "item_id" only while the identifier is empty.
  virtual void update(const nlohmann::json& object);

  std::string itemId;
  std::optional<std::string> item_name;
  std::optional<std::string> y_axis;  // vertical place on the picture, as the service writes it
  std::optional<std::string> x_axis;  // horizontal place on the picture
  std::optional<std::string> item_currency;
  std::string price = "0.0";
  // One blank when `price` is empty or "0.00"; otherwise the currency ("$" when none) followed
  // directly by the price.
  std::string priceText() const;
  std::optional<std::string> item_url;
  std::string shop_url;
  std::optional<std::string> designer_name;
  std::optional<std::string> designer_username;
  std::optional<std::string> designer_id;
  std::optional<std::vector<std::string>> item_Images;
  double freshTimestamp = 0;
};

}  // namespace tavlin
