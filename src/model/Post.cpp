#include "src/model/Post.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

Post::Post(std::string id) : id(std::move(id)) {}

std::shared_ptr<Post> Post::parse(const nlohmann::json& object) {
  return parseWith(object, true);
}

std::shared_ptr<Post> Post::parseReplyOnly(const nlohmann::json& object) {
  return parseWith(object, false);
}

std::shared_ptr<Post> Post::parseWith(const nlohmann::json& object, bool withSignedInUser) {
  auto id = textField(object, "post_id", "id");
  if (!id || id->empty()) {
    kelbrin::Log::log("id is empty", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto post = std::make_shared<Post>(std::move(*id));
  post->read(object, withSignedInUser);
  return post;
}

void Post::takeSignedInUserPicture() {
  if (!byUserImageURL && currentUser && byUserID && *byUserID == currentUser->id)
    byUserImageURL = currentUser->profileImageURL;
}

void Post::update(const nlohmann::json& object) {
  read(object, true);
}

void Post::read(const nlohmann::json& object, bool withSignedInUser) {
  if (auto value = textField(object, "post_id", "id"); value && !value->empty()) {
    id = std::move(*value);
  }
  if (const auto* photos = objectListField(object, "tag_images")) {
    for (const auto& entry : *photos) {
      if (auto photo = PostImageInfo::parse(entry))
        imagesInfo.push_back(std::move(photo));
    }
  }
  if (auto value = textField(object, "post_image", "image")) {
    imageURL = std::move(value);
  } else if (auto item = textField(object, "item_image")) {
    imageURL = std::move(item);
  }
  if (auto value = textField(object, "post_user_id", "user_id"))
    byUserID = std::move(value);
  if (auto value = timestampField(object, "timestamp"))
    timestamp = value;
  if (auto value = timestampField(object, "post_timestamp"))
    timestamp = value;
  if (auto value = countField(object, "total_fav"))
    likeCount = *value;
  if (auto value = textField(object, "post_title", "title"))
    caption = std::move(value);
  if (auto value = textField(object, "post_username"))
    byUsername = std::move(value);
  if (auto value = textField(object, "location"))
    location = std::move(value);
  // The place's coordinates come as numbers only; text is ignored.
  if (auto value = JsonNumber::value(fieldValue(object, "longitude")))
    longitude = value;
  if (auto value = JsonNumber::value(fieldValue(object, "latitude")))
    latitude = value;
  // The kind comes as text only; a number is ignored.
  if (auto text = textField(object, "post_type")) {
    if (auto kind = kit::Text::parseInt64(*text)) {
      postType = *kind == 2 ? PostType::folio : *kind == 1 ? PostType::video : PostType::image;
    }
  }
  if (auto video = textField(object, "video"); video && !video->empty()) {
    videoUrlString = std::move(video);
    postType = PostType::video;
  }
  // A lookbook does not make the post a lookbook post: only "post_type" does.
  if (const auto* value = fieldValue(object, "Folio"); value && value->is_object()) {
    if (auto lookbook = FolioItem::parseFolioItem(*value))
      folio = std::move(lookbook);
  }
  if (auto value = textField(object, "use_profile_image_url", "user_profile_image_url")) {
    byUserImageURL = std::move(value);
  } else if (withSignedInUser && currentUser && byUserID && *byUserID == currentUser->id &&
             !byUserImageURL) {
    // The signed-in user's own post shows the user's picture when the reply gives none.
    byUserImageURL = currentUser->profileImageURL;
  }
  if (auto value = flagField(object, "is_favorite"))
    isFavorited = *value;
  if (auto value = flagField(object, "is_verified"))
    isVerified = *value;
  if (const auto* list = objectListField(object, "comments"))
    readComments(*list);
  // A number only; text is ignored.
  if (const auto* value = fieldValue(object, "total_comments")) {
    if (auto count = integralValue(*value))
      commentTotalCount = *count;
  }
  if (auto value = reviewStatusField(object, "is_reviewed"))
    reviewStatus = *value;
  if (auto value = countField(object, "pass"))
    passCount = *value;
  if (auto value = countField(object, "dazo"))
    dazzoCount = *value;
}

void Post::readComments(const nlohmann::json& list) {
  // Every object inside each element of the list is one comment (its key is ignored).
  for (const auto& element : list) {
    for (const auto& value : element) {
      if (!value.is_object())
        continue;
      if (auto comment = Comment::parse(value))
        comments.push_back(std::move(comment));
    }
  }
  if (list.empty())
    return;
  // Oldest first; comments without a time sort before all others. Sorting once at the end gives
  // the same order as sorting after each element, because the sort is stable.
  auto key = [](const std::shared_ptr<Comment>& comment) {
    const auto& time = comment->timestamp;
    return time && !std::isnan(*time) ? std::optional<double>(*time) : std::nullopt;
  };
  std::stable_sort(comments.begin(), comments.end(),
                   [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

}  // namespace tavlin
