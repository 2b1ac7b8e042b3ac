#pragma once
// A tag found by the search: its identifier and the label shown. The search reads one from each
// object of its "tags" list with ClothItemTag::parse.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class ClothItemTag : public kit::Object {
 public:
  ClothItemTag(std::string id, std::string label);

  // A tag when "tag_id" is non-empty text (the "label" text, or an empty label), else null; a
  // skipped object is not logged.
  static std::shared_ptr<ClothItemTag> parse(const nlohmann::json& object);

  std::string id;
  std::string label;
};

}  // namespace tavlin
