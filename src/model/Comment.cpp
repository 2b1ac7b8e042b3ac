/*
 * Builds and refreshes comments from reply objects. parse requires an identifier from "comment_id"
 * or "id", makes the comment and hands the object to update. update fills each field the object
 * gives and keeps the rest, so a later reply can refresh the same shared comment.
 */
#include "src/model/Comment.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

Comment::Comment(std::string id) : id(std::move(id)) {}

std::shared_ptr<Comment> Comment::parse(const nlohmann::json& object) {
  auto id = textField(object, "comment_id", "id");
  if (!id || id->empty()) {
    kelbrin::Log::log("comment id is empty...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto comment = std::make_shared<Comment>(std::move(*id));
  comment->update(object);
  return comment;
}

void Comment::update(const nlohmann::json& object) {
  // The identifier is filled only while it is empty, so updating an existing comment never changes
  // it.
  if (id.empty()) {
    if (auto value = textField(object, "comment_id", "id"))
      id = std::move(*value);
  }
  if (auto value = textField(object, "user_id"))
    byUserID = std::move(value);
  if (auto value = textField(object, "user_profile_pic"))
    byUserProfileImageURL = std::move(value);
  if (auto value = textField(object, "user_username"))
    byUsername = std::move(value);
  if (auto value = textField(object, "user_name"))
    byName = std::move(value);
  if (auto value = textField(object, "comment"))
    caption = std::move(value);
  if (auto value = timestampField(object, "timestamp"))
    timestamp = value;
  if (auto value = textField(object, "item_id"))
    clothItemID = std::move(value);
}

}  // namespace tavlin
