/*
 * Reads one designer collection of the full search reply into a value. A missing or non-text
 * identifier logs a warning and gives none. Every other field goes through readText, which logs
 * its own warning but never stops the parse.
 */
#include "src/model/ClothItemCollection.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

// Returns the field unchanged either way; the warning only records that a text was missing.
std::optional<std::string> readText(const nlohmann::json& object,
                                    std::string_view key,
                                    std::string_view missingMessage) {
  auto text = textField(object, key);
  if (!text) {
    kelbrin::Log::log(missingMessage, kelbrin::Log::Level::warning, "parseDesignerCollection(_:)");
  }
  return text;
}

}  // namespace

std::optional<ClothItemCollection> ClothItemCollection::parseDesignerCollection(
    const nlohmann::json& object) {
  auto id = textField(object, "designer_collection_id");
  if (!id) {
    kelbrin::Log::log("designer collection id is nil", kelbrin::Log::Level::warning,
                      "parseDesignerCollection(_:)");
    return std::nullopt;
  }
  ClothItemCollection collection;
  collection.id = std::move(*id);
  // A missing title becomes empty text, while the other missing fields stay none.
  collection.title = readText(object, "designer_collection_title", "title is nil").value_or("");
  collection.subtitle = readText(object, "designer_collection_subtitle", "subtitle is nil");
  collection.imageURL = readText(object, "designer_collection_image", "image url is nil");
  collection.designerName = readText(object, "designer_name", "designer name is nil");
  collection.designerUsername = readText(object, "designer_username", "designer username is nil");
  return collection;
}

}  // namespace tavlin
