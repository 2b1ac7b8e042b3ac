/*
 * Builds a Contest from a JSON object. parse demands a text "id", then hands the object to update,
 * which copies each optional field the object carries as text, a timestamp or a flag. update
 * overwrites only the fields the object gives, so a later partial object leaves the earlier values
 * in place.
 */
#include "src/model/Contest.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

Contest::Contest(std::string id) : id(std::move(id)) {}

std::shared_ptr<Contest> Contest::parse(const nlohmann::json& object) {
  auto id = textField(object, "id");
  if (!id) {
    kelbrin::Log::log("contest id is nil", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto contest = std::make_shared<Contest>(std::move(*id));
  contest->update(object);
  return contest;
}

void Contest::update(const nlohmann::json& object) {
  // An update never renames a contest: the identifier is read from the object only while it is
  // still empty.
  if (id.empty()) {
    if (auto value = textField(object, "id"))
      id = std::move(*value);
  }
  if (auto value = textField(object, "title"))
    title = std::move(value);
  if (auto value = textField(object, "description"))
    info = std::move(value);
  if (auto value = textField(object, "image"))
    imageULR = std::move(value);
  if (auto value = textField(object, "start_date"))
    startDate = std::move(value);
  if (auto value = textField(object, "end_date"))
    endDate = std::move(value);
  if (auto value = textField(object, "prize"))
    prize = std::move(value);
  // "createdt" is only a stand-in for an absent "created_timestamp", not for an unreadable one.
  const char* createdKey =
      fieldValue(object, "created_timestamp") ? "created_timestamp" : "createdt";
  // The key is chosen by presence alone: a "created_timestamp" that exists but cannot be read
  // leaves createdTimestamp as it was.
  if (auto value = timestampField(object, createdKey))
    createdTimestamp = value;
  // isActive keeps its earlier value (true for a new contest) unless "status" reads as a flag.
  if (auto value = flagField(object, "status"))
    isActive = *value;
}

}  // namespace tavlin
