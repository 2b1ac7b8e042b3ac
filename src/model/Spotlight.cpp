/*
 * Builds spotlight articles from reply objects. parse requires a "spotlight_id" text, creates the
 * article with it and passes the same object to update. update copies each text field that is
 * present and leaves absent ones untouched, so it can also refresh an article that already exists.
 */
#include "src/model/Spotlight.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

Spotlight::Spotlight(std::string spotId) : spotId(std::move(spotId)) {}

std::shared_ptr<Spotlight> Spotlight::parse(const nlohmann::json& object) {
  auto id = textField(object, "spotlight_id");
  if (!id) {
    kelbrin::Log::log("id is missing...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto article = std::make_shared<Spotlight>(std::move(*id));
  article->update(object);
  return article;
}

void Spotlight::update(const nlohmann::json& object) {
  if (spotId.empty()) {
    if (auto value = textField(object, "spotlight_id"))
      spotId = std::move(*value);
  }
  // Each field is replaced only when its key yields text; a missing or non-text "title" keeps the
  // earlier value.
  if (auto value = textField(object, "title"))
    title = std::move(value);
  if (auto value = textField(object, "sub_title"))
    subtitle = std::move(value);
  if (auto value = textField(object, "date"))
    spotlightDate = std::move(value);
  if (auto value = textField(object, "image"))
    imageURL = std::move(value);
  if (auto value = textField(object, "cover_image"))
    coverImageURL = std::move(value);
  if (auto value = textField(object, "author_name"))
    authorName = std::move(value);
  if (auto value = textField(object, "spotlight"))
    spotlight = std::move(value);
}

}  // namespace tavlin
