/*
 * Reads one tag placed on a post photo. parse requires a text title and both coordinates, then
 * adds the optional shop address and price. Each refusal is logged as a warning under
 * "parse(with:)".
 */
#include "src/model/PostImageTag.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

PostImageTag::PostImageTag(std::string title, double xPosition, double yPosition)
    : title(std::move(title)), xPosition(xPosition), yPosition(yPosition) {}

std::shared_ptr<PostImageTag> PostImageTag::parse(const nlohmann::json& object) {
  auto title = textField(object, "title");
  if (!title) {
    kelbrin::Log::log("failed to parse post image tag title", kelbrin::Log::Level::warning,
                      "parse(with:)");
    return nullptr;
  }
  // Text coordinates are read with '.' as the decimal point on every machine, so that a tag is
  // placed the same whatever the device's language.
  auto x = JsonNumber::decimal(fieldValue(object, "x_co_ord"));
  auto y = JsonNumber::decimal(fieldValue(object, "y_co_ord"));
  // A tag needs both coordinates: if either one is missing or unreadable, the tag is refused.
  if (!x || !y) {
    kelbrin::Log::log("failed to parse post image tag x or y pos.", kelbrin::Log::Level::warning,
                      "parse(with:)");
    return nullptr;
  }
  auto tag = std::make_shared<PostImageTag>(std::move(*title), *x, *y);
  tag->url = textField(object, "url");
  // Text under "price" wins. Otherwise "prize" becomes text: a value integralValue accepts, such
  // as 12, is written as "12"; any other number, such as 12.5, goes through JsonNumber::text as
  // "12.5".
  if (auto price = textField(object, "price")) {
    tag->price = std::move(price);
  } else if (const auto* prize = fieldValue(object, "prize")) {
    if (auto whole = integralValue(*prize)) {
      tag->price = std::to_string(*whole);
    } else if (auto number = JsonNumber::value(prize)) {
      tag->price = JsonNumber::text(*number);
    }
  }
  return tag;
}

}  // namespace tavlin
