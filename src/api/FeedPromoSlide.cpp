#include "src/api/FeedPromoSlide.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

// The integer 1 (an integer other than 1 decides false at once), else the text "1" exactly, else
// the boolean true.
bool readScreenFlag(const nlohmann::json* value) {
  if (!value)
    return false;
  if (auto number = integralValue(*value))
    return *number == 1;
  return value->is_string() && value->get_ref<const std::string&>() == "1";
}

}  // namespace

FeedPromoSlide::FeedPromoSlide(const nlohmann::json& object)
    : externalUrl(textField(object, "url").value_or("")),
      imageUrl(textField(object, "image").value_or("")),
      shouldShowMyVrell(readScreenFlag(fieldValue(object, "screen"))) {}

}  // namespace tavlin
