/*
 * Builds a designer room from JSON. parse requires a text "room_id", then update copies the title,
 * description, image and pin list. Each pin is a map from key to text, and coordinatesField
 * rejects the whole list when any value in any pin is not text, so update then keeps the previous
 * pins.
 */
#include "src/model/DesignerRooms.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

// The whole list, or none when any element is not an object whose every value is text.
std::optional<std::vector<DesignerRooms::Coordinates>> coordinatesField(
    const nlohmann::json& object) {
  const nlohmann::json* list = objectListField(object, "coordinates");
  if (!list)
    return std::nullopt;
  std::vector<DesignerRooms::Coordinates> result;
  result.reserve(list->size());
  for (const auto& element : *list) {
    DesignerRooms::Coordinates entry;
    // One non-text value fails the whole list, not just its pin: {"x":"0.5"} is kept, but
    // {"x":0.5} leaves roomCoordinates unchanged.
    for (const auto& [key, value] : element.items()) {
      if (!value.is_string())
        return std::nullopt;
      entry.emplace(key, value.get<std::string>());
    }
    result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace

DesignerRooms::DesignerRooms(std::string room_id) : room_id(std::move(room_id)) {}

std::shared_ptr<DesignerRooms> DesignerRooms::parse(const nlohmann::json& object) {
  auto id = textField(object, "room_id");
  if (!id) {
    kelbrin::Log::log("room id is missing...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto room = std::make_shared<DesignerRooms>(std::move(*id));
  room->update(object);
  return room;
}

void DesignerRooms::update(const nlohmann::json& object) {
  if (room_id.empty()) {
    if (auto value = textField(object, "room_id"))
      room_id = std::move(*value);
  }
  if (auto value = textField(object, "title"))
    title = std::move(value);
  if (auto value = textField(object, "description"))
    description = std::move(value);
  if (auto value = textField(object, "image"))
    roomImageURL = std::move(value);
  // The new list replaces the old one entirely; pins are never merged with those already held.
  if (auto value = coordinatesField(object))
    roomCoordinates = std::move(*value);
}

}  // namespace tavlin
