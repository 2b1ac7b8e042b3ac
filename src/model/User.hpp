#pragma once
// One person: the signed-in account holder and everyone the app shows in lists, profiles and
// search. Read from the service's reply objects, compared by `id`, and archived under the class
// name "User" to keep the signed-in user across launches. Designer builds on it.

#include <nlohmann/json.hpp>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.hpp"

namespace kit {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kit

namespace tavlin {

// A person's identifier: reads as the text it holds, and every assignment that changes that text
// is counted (User::identityRevision()), however it is made (a reply parsed into a cached record,
// update() from another record, a plain assignment), so an index keyed by identifiers (the shared
// cache's) sees each change. Copying one into a new record is no change.
class RecordID {
 public:
  RecordID() = default;
  explicit RecordID(std::string text) : text_(std::move(text)) {}
  explicit RecordID(const char* text) : text_(text) {}
  RecordID(const RecordID&) = default;
  RecordID(RecordID&&) = default;
  RecordID& operator=(const RecordID& other) { return assign(other.text_); }
  RecordID& operator=(std::string text) { return assign(std::move(text)); }
  RecordID& operator=(const char* text) { return assign(std::string(text)); }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  operator std::string_view() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  const char* c_str() const { return text_.c_str(); }
  const char* data() const { return text_.data(); }

  friend bool operator==(const RecordID& a, const RecordID& b) { return a.text_ == b.text_; }
  friend bool operator==(const RecordID& a, std::string_view b) { return a.text_ == b; }
  friend std::strong_ordering operator<=>(const RecordID& a, const RecordID& b) {
    return a.text_ <=> b.text_;
  }
  friend std::strong_ordering operator<=>(const RecordID& a, std::string_view b) {
    return std::string_view(a.text_) <=> b;
  }
  friend std::string operator+(const RecordID& a, std::string_view b) {
    return a.text_ + std::string(b);
  }
  friend std::string operator+(std::string_view a, const RecordID& b) {
    return std::string(a) + b.text_;
  }
  friend std::ostream& operator<<(std::ostream& out, const RecordID& id);
  friend void to_json(nlohmann::json& json, const RecordID& id) { json = id.text_; }

 private:
  RecordID& assign(std::string text);

  std::string text_;
};

class User : public kit::Object {
 public:
  User(std::string id, std::string username);
  // Restores an archived record: a missing "id" becomes a fresh UUID text, a missing "username"
  // and "email" empty text, every other missing key its default.
  explicit User(const kit::KeyedUnarchiver& coder);
  static std::shared_ptr<User> make(std::string id, std::string username);

  // A person from a user list, profile, liker or follower object; null without an identifier.
  static std::shared_ptr<User> parseUser(const nlohmann::json& object);
  // One entry of the blocked-accounts list; null without an identifier.
  static std::shared_ptr<User> parseBlockedUser(const nlohmann::json& object);

  // Fills the fields other than the identity from a reply object; a key that is missing or of
  // the wrong type leaves its field as it was.
  virtual void parse(const nlohmann::json& object);
  // Writes the archived fields (all but `networkUpdateTimestamp` and `isBlocked`); an absent
  // optional text is left out.
  virtual void encode(kit::KeyedArchiver& coder) const;
  // Copies another record's fields into this one, except `isVerified` and `isBlocked`.
  virtual void update(const User& other);

  // Counts the changes of any record's `id` made in place (see RecordID), so that an index keyed
  // by `id` knows when to look at its records again.
  static std::uint64_t identityRevision();

  // Equal to any User (a Designer included) with the same `id`.
  bool isEqual(const kit::Object& other) const override;
  std::string description() const override;

  RecordID id;
  std::string username;
  std::optional<std::string> email;
  std::optional<std::string> fullName;
  std::optional<std::string> fbID;
  std::optional<std::string> gender;
  std::optional<std::string> profileImageURL;
  std::optional<std::string> coverImageURL;
  bool isFollowing = false;
  bool isVerified = false;
  std::int64_t numberOfPosts = 0;
  std::int64_t numberOfFollowers = 0;
  std::optional<std::string> mainURL;
  std::optional<std::string> bio;
  std::optional<std::string> location;
  std::optional<std::string> fbURL;
  std::optional<std::string> igURL;
  std::optional<std::string> twitterURL;
  std::optional<std::string> pinterestURL;
  std::optional<std::string> linkedInURL;
  std::optional<std::string> tiktokURL;
  // Seconds since 1970 of the last fetch of this profile from the service; 0 = never.
  double networkUpdateTimestamp = 0;
  bool isBlocked = false;
};

}  // namespace tavlin
