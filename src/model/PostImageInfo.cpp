/*
 * Reads one post photo. Its "image" text is required, and each "tag_info" entry that
 * PostImageTag::parse accepts is kept in list order.
 */
#include "src/model/PostImageInfo.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

std::shared_ptr<PostImageInfo> PostImageInfo::parse(const nlohmann::json& object) {
  auto url = textField(object, "image");
  if (!url)
    return nullptr;
  auto info = std::make_shared<PostImageInfo>();
  info->imageUrl = std::move(url);
  if (const auto* list = objectListField(object, "tag_info")) {
    // Reserves room for the whole list; refused tags only leave spare capacity.
    info->tags.reserve(list->size());
    for (const auto& entry : *list) {
      if (auto tag = PostImageTag::parse(entry))
        info->tags.push_back(std::move(tag));
    }
  }
  return info;
}

}  // namespace tavlin
