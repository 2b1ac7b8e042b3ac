/*
 * Builds a category slide from one reply object, putting "url" into enternalUrl. Any missing or
 * non-text value leaves its field empty.
 */
#include "src/api/FeedCategorySlide.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

FeedCategorySlide::FeedCategorySlide(const nlohmann::json& object)
    : categoryID(textField(object, "category_id").value_or("")),
      name(textField(object, "name").value_or("")),
      enternalUrl(textField(object, "url").value_or("")),
      imageUrl(textField(object, "image").value_or("")) {}

}  // namespace tavlin
