#pragma once
// One category of a designer collection with the number of the collection's items in it, for the
// item collection screen's filter. Made by the collection-items request from each entry of its
// reply, then filled with update().

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class ClothItemCategory : public kit::Object {
 public:
  explicit ClothItemCategory(std::string id) : id(std::move(id)) {}

  // Fills `name` from "name" and `itemCountInCollection` from "total"; a value that cannot be
  // read leaves its field as it was.
  void update(const nlohmann::json& object);

  std::string id;
  std::string name;
  std::int64_t itemCountInCollection = 0;
};

}  // namespace tavlin
