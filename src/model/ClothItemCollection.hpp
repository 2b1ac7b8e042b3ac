#pragma once
// A designer collection (a season's line, a capsule) as the full search lists it: a value, equal
// and hashed by `id` alone, so a set holds one entry per collection. Read by the search service.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class Image;
}  // namespace kit

namespace tavlin {

struct ClothItemCollection {
  // None when "designer_collection_id" is not text (empty text is accepted); each other missing
  // text costs one warning.
  static std::optional<ClothItemCollection> parseDesignerCollection(const nlohmann::json& object);

  friend bool operator==(const ClothItemCollection& a, const ClothItemCollection& b) {
    return a.id == b.id;
  }

  std::string id;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> designerName;
  std::optional<std::string> designerUsername;
  std::optional<std::string> imageURL;
  // A picture already in memory; the reader leaves it none.
  std::shared_ptr<kit::Image> image;
};

}  // namespace tavlin

template <>
struct std::hash<tavlin::ClothItemCollection> {
  std::size_t operator()(const tavlin::ClothItemCollection& collection) const noexcept {
    return std::hash<std::string>{}(collection.id);
  }
};
