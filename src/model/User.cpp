/*
 * Reads, archives, copies and compares User records. parseUser and parseBlockedUser refuse objects
 * without an identifier; parseUser then fills the rest through parse, which takes identity keys
 * only into empty fields. The archive constructor and encode mirror each other key for key, and
 * update copies a whole record over another. Each in-place change of an identifier goes through
 * RecordID::assign, which bumps a file-wide counter that identityRevision reports.
 */
#include "src/model/User.hpp"

#include <ostream>

#include "kelbrin/Log.hpp"
#include "platform/foundation/KeyedArchiver.hpp"
#include "platform/foundation/KeyedUnarchiver.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/UUID.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

constexpr std::string_view kParseLabel = "parse(with:)";

void warnUser(std::string_view message, std::string_view label) {
  kelbrin::Log::log(message, kelbrin::Log::Level::warning, label);
}

// Reads an optional text; when the key yields nothing the field keeps its value and, where the
// reader names one, a warning is written.
void readText(std::optional<std::string>& field,
              const nlohmann::json& object,
              std::string_view key,
              std::string_view missingMessage = {}) {
  // An empty missingMessage, the default, lets the field quietly stay as it was; fullName is read
  // this way.
  if (auto text = textField(object, key)) {
    field = std::move(text);
  } else if (!missingMessage.empty()) {
    warnUser(missingMessage, kParseLabel);
  }
}

// The debug form of an optional text: Optional("value") or nil.
std::string optionalForm(const std::optional<std::string>& value) {
  if (!value)
    return "nil";
  // Quote, backslash and the three control characters are escaped so the text stays one quoted
  // token; for example a"b becomes Optional("a\"b").
  std::string out = "Optional(\"";
  for (char c : *value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\")";
}

// Archives without an identifier are given a fresh one, as stored archives have always been.
std::string archivedIdOrNew(const kit::KeyedUnarchiver& coder) {
  if (auto id = coder.decodeString("id"))
    return *id;
  // Each missing identifier gets a different UUID, so two such restored archives do not compare
  // equal.
  return kit::UUID().uuidString();
}

}  // namespace

User::User(std::string id, std::string username)
    : id(std::move(id)), username(std::move(username)) {}

// The identifier is built by RecordID's constructor, not assigned, so restoring a record leaves
// identityRevision unchanged.
User::User(const kit::KeyedUnarchiver& coder)
    : id(archivedIdOrNew(coder)),
      username(coder.decodeString("username").value_or("")),
      // Stored archives and their readers expect an e-mail text, empty when there was none.
      email(coder.decodeString("email").value_or("")),
      fullName(coder.decodeString("fullName")),
      fbID(coder.decodeString("fbID")),
      gender(coder.decodeString("gender")),
      profileImageURL(coder.decodeString("profileImageURL")),
      coverImageURL(coder.decodeString("coverImageURL")),
      isFollowing(coder.decodeBool("isFollowing")),
      isVerified(coder.decodeBool("isVerified")),
      numberOfPosts(coder.decodeInt64("numberOfPosts")),
      numberOfFollowers(coder.decodeInt64("numberOfFollowers")),
      mainURL(coder.decodeString("mainURL")),
      bio(coder.decodeString("bio")),
      location(coder.decodeString("location")),
      fbURL(coder.decodeString("fbURL")),
      igURL(coder.decodeString("igURL")),
      twitterURL(coder.decodeString("twitterURL")),
      pinterestURL(coder.decodeString("pinterestURL")),
      linkedInURL(coder.decodeString("linkedInURL")),
      tiktokURL(coder.decodeString("tiktokURL")) {}

void User::encode(kit::KeyedArchiver& coder) const {
  // Absent optionals are skipped, so restoring gives none again; an email missing from an archive
  // is restored as empty text and then written as such on the next encode.
  auto encodeText = [&coder](const std::optional<std::string>& text, std::string_view key) {
    if (text)
      coder.encode(*text, key);
  };
  coder.encode(id.str(), "id");
  coder.encode(username, "username");
  encodeText(email, "email");
  encodeText(fullName, "fullName");
  encodeText(gender, "gender");
  encodeText(fbID, "fbID");
  encodeText(profileImageURL, "profileImageURL");
  encodeText(coverImageURL, "coverImageURL");
  coder.encode(isFollowing, "isFollowing");
  coder.encode(isVerified, "isVerified");
  coder.encode(numberOfPosts, "numberOfPosts");
  coder.encode(numberOfFollowers, "numberOfFollowers");
  encodeText(mainURL, "mainURL");
  encodeText(bio, "bio");
  encodeText(location, "location");
  encodeText(fbURL, "fbURL");
  encodeText(igURL, "igURL");
  encodeText(twitterURL, "twitterURL");
  encodeText(pinterestURL, "pinterestURL");
  encodeText(linkedInURL, "linkedInURL");
  encodeText(tiktokURL, "tiktokURL");
}

std::shared_ptr<User> User::make(std::string id, std::string username) {
  return std::make_shared<User>(std::move(id), std::move(username));
}

std::shared_ptr<User> User::parseUser(const nlohmann::json& object) {
  // An "id" holding text, even empty text, is the identifier: "follower_id" is not consulted.
  auto id = textField(object, "id", "follower_id");
  // Empty text is refused as well as a missing key, so this reader never returns a record with an
  // empty identifier.
  if (!id || id->empty()) {
    warnUser("user id is nil", "parseUser(with:)");
    return nullptr;
  }
  // The username is set here, so parse falls back to "follower_username" only when "username" was
  // missing or empty.
  auto user = make(std::move(*id), textField(object, "username").value_or(""));
  user->parse(object);
  return user;
}

std::shared_ptr<User> User::parseBlockedUser(const nlohmann::json& object) {
  auto id = textField(object, "block_user_id");
  if (!id || id->empty()) {
    warnUser("user id is nil", "parseBlockedUser(with:)");
    return nullptr;
  }
  auto user = make(std::move(*id), textField(object, "username").value_or(""));
  // Blocked entries bypass parse; only name and picture are read, and the picture comes from
  // "profile_image", not parse's "profile_pic".
  if (auto name = textField(object, "name"))
    user->fullName = std::move(name);
  if (auto image = textField(object, "profile_image"))
    user->profileImageURL = std::move(image);
  // encode and update leave isBlocked out, so it is not archived and is not passed on by a copy.
  user->isBlocked = true;
  return user;
}

void User::parse(const nlohmann::json& object) {
  // Identity keys are read only into empty fields, so parsing a newer reply into a cached record
  // cannot move it to another identifier.
  if (id.empty()) {
    if (auto text = textField(object, "user_id", "follower_id"))
      id = std::move(*text);
  }
  if (username.empty()) {
    if (auto text = textField(object, "username", "follower_username"))
      username = std::move(*text);
  }

  // "type" is consulted only when "is_following" is neither text nor an integral number.
  if (auto following = flagField(object, "is_following")) {
    isFollowing = *following;
  } else if (auto type = textField(object, "type")) {
    // Case is ignored, so "Following" and "FOLLOWING" both set true, and any other type text sets
    // false.
    isFollowing = kit::Text::lowercased(*type) == "following";
  }
  if (auto verified = flagField(object, "is_verified"))
    isVerified = *verified;

  readText(fullName, object, "name");
  if (auto image = textField(object, "profile_pic", "follower_profile_pic")) {
    profileImageURL = std::move(image);
  }
  // Each of these keeps its earlier value and logs a warning when its key yields no text, so a
  // sparse reply produces several warnings.
  readText(coverImageURL, object, "cover_img", "Failed to parse cover image url for user.");
  readText(mainURL, object, "url", "Failed to parse main url for user.");
  readText(bio, object, "about", "Failed ot parse bio for user.");
  readText(location, object, "location", "Failed to parse location for user.");
  readText(fbURL, object, "facebook_profile_URL", "Failed to fb url");
  readText(igURL, object, "instagram_profile_URL", "Failed to parse ig url.");
  readText(twitterURL, object, "twitter_profile_URL", "Failed to parse twitter url.");
  readText(pinterestURL, object, "pinterest_profile_URL", "Failed to parse pinterest url.");
  readText(linkedInURL, object, "linkedIn_profile_URL", "Failed to parse linkedIn url.");
  readText(tiktokURL, object, "tiktok_profile_URL", "Failed to parse Tiktok url.");

  // There are three outcomes. A count is stored. Text that is no integer, such as "12k", logs its
  // own warning. Anything else, a missing key included, logs the general warning.
  if (auto posts = countField(object, "post_number")) {
    numberOfPosts = *posts;
  } else if (const auto* value = fieldValue(object, "post_number"); value && value->is_string()) {
    warnUser("Failed to parse string to int for post number", kParseLabel);
  } else {
    warnUser("Failed to parse post number", kParseLabel);
  }

  // Text that is no integer is passed over silently here, unlike the post number.
  if (auto followers = countField(object, "follower_number")) {
    numberOfFollowers = *followers;
  } else if (const auto* value = fieldValue(object, "follower_number");
             !value || !value->is_string()) {
    // Example: a missing key or the value true logs this warning; the text "abc" does not.
    warnUser("Failed to parse follower number.", kParseLabel);
  }
}

namespace {
// Shared by every RecordID in the process and not reset anywhere here; it grows by one for each
// assignment that changes an identifier.
std::uint64_t identityChanges = 0;
}  // namespace

RecordID& RecordID::assign(std::string text) {
  // Assigning the same text is not counted, so an update from a record with the same identifier
  // leaves identityRevision alone.
  if (text != text_) {
    text_ = std::move(text);
    ++identityChanges;
  }
  return *this;
}

std::ostream& operator<<(std::ostream& out, const RecordID& id) {
  return out << id.str();
}

std::uint64_t User::identityRevision() {
  return identityChanges;
}

void User::update(const User& other) {
  // Everything is copied as is, so an absent optional in other clears this record's value, unlike
  // parse, which keeps it.
  id = other.id;
  username = other.username;
  email = other.email;
  fullName = other.fullName;
  fbID = other.fbID;
  gender = other.gender;
  profileImageURL = other.profileImageURL;
  coverImageURL = other.coverImageURL;
  isFollowing = other.isFollowing;
  numberOfPosts = other.numberOfPosts;
  numberOfFollowers = other.numberOfFollowers;
  mainURL = other.mainURL;
  bio = other.bio;
  location = other.location;
  fbURL = other.fbURL;
  igURL = other.igURL;
  twitterURL = other.twitterURL;
  pinterestURL = other.pinterestURL;
  linkedInURL = other.linkedInURL;
  tiktokURL = other.tiktokURL;
  networkUpdateTimestamp = other.networkUpdateTimestamp;
}

bool User::isEqual(const kit::Object& other) const {
  // Only id is compared, so two records with different names or counts but one identifier are
  // equal.
  const auto* user = dynamic_cast<const User*>(&other);
  return user && user->id == id;
}

// Debug text: email shows plainly and is empty when absent, while fbID and gender use the
// Optional/nil form.
std::string User::description() const {
  return "id: " + id + ", usrename: " + username + ", email: " + email.value_or("") +
         ", fbID: " + optionalForm(fbID) + ", gender: " + optionalForm(gender);
}

}  // namespace tavlin
