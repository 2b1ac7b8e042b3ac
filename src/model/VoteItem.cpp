/*
 * Reads a vote item from the service's JSON; parseWith applies the shared ClothItem keys first and
 * the vote's own keys after them.
 */
#include "src/model/VoteItem.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

VoteItem::VoteItem(std::string id, std::string title, double price, std::string currency)
    : ClothItem(std::move(id), std::move(title), price, std::move(currency)) {}

std::shared_ptr<VoteItem> VoteItem::parse(const nlohmann::json& object) {
  return parseAs<VoteItem>(object);
}

void VoteItem::parseWith(const nlohmann::json& object) {
  ClothItem::parseWith(object);
  if (auto image = textField(object, "image"))
    addImageURL(*image);
  if (auto value = textField(object, "vote_id")) {
    voteID = std::move(*value);
  } else {
    kelbrin::Log::log("missing vote id...", kelbrin::Log::Level::warning, "parse(with:)");
  }
  // Read after the base keys, so a present "collection" replaces the title held so far; when it is
  // absent the title is kept.
  if (auto value = textField(object, "collection"))
    title = std::move(*value);
}

}  // namespace tavlin
