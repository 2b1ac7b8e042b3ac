/*
 * Makes a search tag from one reply object: an absent or empty "tag_id" gives null without
 * logging, and a missing "label" gives an empty label.
 */
#include "src/model/ClothItemTag.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

ClothItemTag::ClothItemTag(std::string id, std::string label)
    : id(std::move(id)), label(std::move(label)) {}

std::shared_ptr<ClothItemTag> ClothItemTag::parse(const nlohmann::json& object) {
  auto id = textField(object, "tag_id");
  if (!id || id->empty())
    return nullptr;
  return std::make_shared<ClothItemTag>(std::move(*id), textField(object, "label").value_or(""));
}

}  // namespace tavlin
