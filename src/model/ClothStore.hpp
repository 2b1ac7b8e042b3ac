#pragma once
// One shop that sells an item: its name, logo and the item's page at the shop. A value read from
// an item's "available_at" list; the item detail screen lists the shops.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavlin {

struct ClothStore {
  ClothStore() = default;
  // Reads "name", "logo" and "url" as texts; never fails.
  explicit ClothStore(const nlohmann::json& rawData);

  std::optional<std::string> name;
  std::optional<std::string> imageURL;  // the shop's logo
  std::optional<std::string> mainURL;   // the item's page at the shop
};

}  // namespace tavlin
