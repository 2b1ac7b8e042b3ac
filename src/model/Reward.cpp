/*
 * Builds Reward records from reply objects. parse requires an "id" text, creates the record with
 * it, then hands the same object to update, which copies each other text field it finds and leaves
 * absent ones as they were.
 */
#include "src/model/Reward.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

Reward::Reward(std::string id) : id(std::move(id)) {}

std::shared_ptr<Reward> Reward::parse(const nlohmann::json& object) {
  auto id = textField(object, "id");
  if (!id) {
    kelbrin::Log::log("id is missing...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto reward = std::make_shared<Reward>(std::move(*id));
  // update sees "id" again but skips it, because the identifier is already set unless the reply
  // gave empty text.
  reward->update(object);
  return reward;
}

void Reward::update(const nlohmann::json& object) {
  if (id.empty()) {
    if (auto value = textField(object, "id"))
      id = std::move(*value);
  }
  if (auto value = textField(object, "title"))
    title = std::move(value);
  if (auto value = textField(object, "sub_title"))
    subtitle = std::move(value);
  if (auto value = textField(object, "image"))
    imageURL = std::move(value);
  if (auto value = textField(object, "url"))
    actionURL = std::move(value);
}

}  // namespace tavlin
