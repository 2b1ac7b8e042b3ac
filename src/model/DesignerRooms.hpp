#pragma once
// One room of a designer: a picture of the room with the goods shown in it pinned on it. The
// rooms service reads them from its reply; the room screens show the picture and its pins.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class DesignerRooms : public kit::Object {
 public:
  using Coordinates = std::map<std::string, std::string>;

  explicit DesignerRooms(std::string room_id);

  // A new room, or null (with a warning) when "room_id" is not text; empty text is accepted.
  static std::shared_ptr<DesignerRooms> parse(const nlohmann::json& object);
  // Fills the fields whose keys hold text; "room_id" only while the identifier is empty.
  // "coordinates" replaces the list only when every element is an object of texts.
  virtual void update(const nlohmann::json& object);

  std::string room_id;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> roomImageURL;
  std::vector<Coordinates> roomCoordinates;
};

}  // namespace tavlin
