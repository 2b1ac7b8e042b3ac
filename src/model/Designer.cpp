/*
 * Builds designers from JSON and keeps each record in step with follow changes posted anywhere in
 * the app. parseDesigner requires a text "designer_id", constructs the record (whose constructor
 * registers the observer) and runs parse, which lays the designer keys over the user keys read by
 * User::parse. The observer hears every designer-follow notification but takes over follow state
 * only when the posted designer has this record's id.
 */
#include "src/model/Designer.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

namespace {

void warn(std::string_view message, std::string_view label) {
  kelbrin::Log::log(message, kelbrin::Log::Level::warning, label);
}

}  // namespace

Designer::Designer(std::string id, std::string username)
    : User(std::move(id), std::move(username)),
      // The token is removed with the record, so the block never sees a released `this`.
      followObserver_(kit::NotificationCenter::defaultCenter().addObserver(
          NotificationName::didUpdateFollowDesigner,
          nullptr,
          [this](const kit::Notification& notification) {
            didUpdateFollowDesigner(notification);
          })) {}

std::shared_ptr<Designer> Designer::make(std::string id, std::string username) {
  return std::make_shared<Designer>(std::move(id), std::move(username));
}

std::shared_ptr<Designer> Designer::parseDesigner(const nlohmann::json& object) {
  auto id = textField(object, "designer_id");
  if (!id) {
    warn("Failed to get designer id", "parseDesigner(with:)");
    return nullptr;
  }
  // A missing "designer_username" becomes empty text; parse below replaces it only with a
  // non-empty value.
  auto designer = make(std::move(*id), textField(object, "designer_username").value_or(""));
  designer->parse(object);
  return designer;
}

void Designer::parse(const nlohmann::json& object) {
  User::parse(object);

  // Empty texts are skipped, so an empty "designer_id" or "designer_username" keeps whatever value
  // the record already holds.
  if (auto text = textField(object, "designer_id"); text && !text->empty())
    id = std::move(*text);
  if (auto text = textField(object, "designer_username"); text && !text->empty()) {
    username = std::move(*text);
  }
  if (auto text = textField(object, "designer_name"))
    fullName = std::move(text);
  if (auto text = textField(object, "designer_profile_pic"))
    profileImageURL = std::move(text);
  if (auto text = textField(object, "designer_cover_img"))
    coverImageURL = std::move(text);
  if (auto favorited = flagField(object, "is_favorite"))
    isFavorited = *favorited;

  constexpr std::string_view label = "parse(with:)";
  // The last three keys are expected in every designer object, so their absence is logged; the
  // field then keeps its earlier value.
  if (auto text = textField(object, "designer_url")) {
    mainURL = std::move(text);
  } else {
    warn("Failed to parse main url for designer.", label);
  }
  if (auto text = textField(object, "designer_about")) {
    bio = std::move(text);
  } else {
    warn("Failed ot parse bio for user.", label);
  }
  if (auto text = textField(object, "designer_location")) {
    location = std::move(text);
  } else {
    warn("Failed to parse location for user.", label);
  }
}

void Designer::update(const User& other) {
  User::update(other);
  // When a plain User is passed in, isFavorited stays unchanged.
  if (const auto* designer = dynamic_cast<const Designer*>(&other)) {
    isFavorited = designer->isFavorited;
  }
}

void Designer::didUpdateFollowDesigner(const kit::Notification& notification) {
  auto posted = notification.userInfoObject<Designer>(UserInfoKey::kDesigner);
  if (!posted) {
    warn("no updated designer found...", "didUpdateFollowDesigner(_:)");
    return;
  }
  // Notifications about other designers are ignored silently; only a missing payload is logged.
  if (posted->id != id)
    return;
  // Only the follow flag and follower count are taken over; isFavorited and the profile fields
  // stay as this record had them.
  isFollowing = posted->isFollowing;
  numberOfFollowers = posted->numberOfFollowers;
}

}  // namespace tavlin
