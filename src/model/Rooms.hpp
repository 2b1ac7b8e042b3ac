#pragma once
// A short entry for a designer's room, set by whoever opens the designer rooms list. No reply
// fills it, so it has no reader.

#include <optional>
#include <string>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class Rooms : public kit::Object {
 public:
  std::string room_designer_id;
  std::optional<std::string> name;
  std::optional<std::string> about;
  std::optional<std::string> roomImageURL;
  std::optional<std::string> roomFeatureImage;
};

}  // namespace tavlin
