#pragma once
// One spotlight article: its list picture, cover, title, author, date and body. The spotlight
// service reads them from its reply with Spotlight::parse; the spotlight screens show them.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class Spotlight : public kit::Object {
 public:
  explicit Spotlight(std::string spotId);

  // A new article, or null (with a warning) when "spotlight_id" is not text; empty text is
  // accepted.
  static std::shared_ptr<Spotlight> parse(const nlohmann::json& object);
  // Fills the fields whose keys hold text; "spotlight_id" only while the identifier is empty.
  virtual void update(const nlohmann::json& object);

  std::string spotId;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<std::string> imageURL;       // the list picture
  std::optional<std::string> spotlightDate;  // as the service writes it
  std::optional<std::string> authorName;
  std::optional<std::string> spotlight;  // the article's body (HTML)
  std::optional<std::string> coverImageURL;
};

}  // namespace tavlin
