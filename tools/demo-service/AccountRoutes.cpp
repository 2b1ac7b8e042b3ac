// Sign-up, sign-in (password, guest and the local sign-in stand-ins), availability checks,
// profiles, pictures, blocks, password reset and account deletion.

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Passwords.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"

namespace demo {

namespace {

// Longest display name and gender, used by signupExtra and updateProfile; the username length is
// bounded separately in validUsername.
constexpr std::size_t kMaxName = 50;
// Longest about text that updateProfile accepts.
constexpr std::size_t kMaxBio = 500;
// Sign-up rejects a 6-character password and accepts 7 to 256 characters; sign-in checks only the
// upper bound, and does so before any hashing.
constexpr std::size_t kMinPassword = 7;
constexpr std::size_t kMaxPassword = 256;

// Uses plain character ranges instead of locale-aware library tests, so an accented letter or any
// byte above 127 is never accepted.
bool isAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// 3 to 50 ASCII letters, digits, dots and underscores.
bool validUsername(const std::string& name) {
  // The size counts bytes: "ab" fails and "a.b" passes.
  if (name.size() < 3 || name.size() > 50)
    return false;
  for (char c : name) {
    if (!isAsciiLetterOrDigit(c) && c != '.' && c != '_')
      return false;
  }
  return true;
}

// local@domain.tld: one '@', no white space, a dot in the domain with two or more characters
// after the last one.
bool validEmail(const std::string& email) {
  // The overall bound and the white-space test come first, so the later searches only run on a
  // single-token string.
  if (email.size() > 254 || email.find_first_of(" \t\r\n") != std::string::npos)
    return false;
  const auto at = email.find('@');
  // The local part must be 1 to 64 characters: "@x.io" fails because at is 0, and a second '@'
  // anywhere also fails.
  if (at == std::string::npos || at == 0 || at > 64 || email.find('@', at + 1) != std::string::npos)
    return false;
  const auto dot = email.rfind('.');
  return dot != std::string::npos && dot > at + 1 && email.size() - dot - 1 >= 2;
}

// MM/dd/yyyy with a month of 01-12 and a day of 01-31.
bool validDate(const std::string& date) {
  // The length and slash positions are checked before any digit is read, so the fixed indexes
  // below stay inside the string.
  if (date.size() != 10 || date[2] != '/' || date[5] != '/')
    return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (date[i] < '0' || date[i] > '9')
      return false;
  }
  // For "12/05/1990", month is 1*10+2 = 12 and day is 0*10+5 = 5. The year digits must be digits
  // but have no range, and every month allows days up to 31.
  const int month = (date[0] - '0') * 10 + (date[1] - '0');
  const int day = (date[3] - '0') * 10 + (date[4] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Signed-in replies nest the user record under "response".
Json signedIn(std::string_view message, Json user) {
  return {{"status", "success"}, {"message", message}, {"response", std::move(user)}};
}

// The social account checks: the account with that provider's identifier, if any. The local
// sign-in stand-ins issue their identity token beside the identifier; without it nobody is
// signed in.
Json checkSocialUser(const Call& call, Database& db, const DemoService& service,
                     const char* idKey, const char* column) {
  // The provider identifier is required text, and an empty one is rejected under its own key.
  const auto providerID = call.text(idKey);
  if (providerID.empty())
    throw BadRequest(std::string(idKey) + " is empty.", idKey);
  const auto token = call.optionalText("id_token");
  // Only the token's presence is checked here; a missing or empty token answers 401 before the
  // database is read.
  if (!token || token->empty())
    throw BadRequest("id_token is missing.", "id_token", 401);
  // The column is pasted into the SQL, so the callers below pass only literal column names.
  auto id = db.integer(std::string("SELECT id FROM users WHERE ") + column + " = ?", {providerID});
  if (!id)
    return {{"status", "fail"}, {"message", "No account yet."}};
  return success("Account found.", Records(service, db, *id).user(*id, true));
}

}  // namespace

void DemoService::accountRoutes() {
  api("/apis/signin", [this](Call& call, Database& db) -> Json {
    // The one name field is matched against both username and email; only the first row the query
    // returns is used.
    const auto name = call.text("username");
    const auto password = call.text("password");
    // Bounding the length before hashing keeps an oversized password from costing a long hash.
    if (password.size() > kMaxPassword)
      throw BadRequest("password is too long.", "password");
    auto row = db.query(
        "SELECT id, password_hash FROM users WHERE username = ? OR email = ?", {name, name});
    std::optional<std::int64_t> id;
    std::string hash;
    if (row->step()) {
      id = row->integer(0);
      hash = row->text(1);
    }
    // An unknown name or an account without a password costs a hash all the same, so the time
    // of the answer does not tell which names exist.
    static const std::string standIn = hashPassword("no account has this password");
    // hashing_ is acquired only around the hash work, as in signup, and released before the reply
    // is built.
    hashing_.acquire();
    const bool matches = verifyPassword(password, hash.empty() ? standIn : hash) && !hash.empty();
    hashing_.release();
    // An unknown name and a wrong password get one identical reply, including the same error under
    // "password".
    if (!id || !matches) {
      return {{"status", "fail"},
              {"message", "Wrong user name or password."},
              {"errors", {{"password", "Wrong user name or password."}}}};
    }
    return signedIn("Signed in.", Records(*this, db, *id).user(*id, true));
  });

  // The guest address answers at the same place.
  auto guest = [this](Call& call, Database& db) -> Json {
    // The device identifier is the guest's only credential, so a device already in the table gets
    // its existing account back instead of a new one.
    const auto device = call.text("device_id");
    if (device.empty() || device.size() > 200)
      throw BadRequest("device_id must be 1 to 200 characters.", "device_id");
    // The look-up and the insert share one transaction, which is committed on both paths; when the
    // device is known, nothing has been written.
    Transaction transaction(db);
    auto id = db.integer("SELECT id FROM users WHERE device_id = ?", {device});
    if (!id) {
      // The new id is one past the highest, or 1 for an empty table: with ids up to 41, the guest
      // becomes id 42 with user name guest-42 and picture pictures/avatar-42.png.
      const auto next = db.integer("SELECT coalesce(max(id), 0) + 1 FROM users").value_or(1);
      db.run("INSERT INTO users (id, username, name, device_id, profile_pic, created) VALUES "
             "(?, ?, 'Guest', ?, ?, ?)",
             // A hyphen no chosen user name may hold keeps guest names apart from members'.
             {next, "guest-" + std::to_string(next), device,
              "pictures/avatar-" + std::to_string(next) + ".png",
              static_cast<double>(std::time(nullptr))});
      id = next;
    }
    transaction.commit();
    return signedIn("Signed in as a guest.", Records(*this, db, *id).user(*id, true));
  };
  // Both paths share the one handler.
  api("/apis/guestSignin", guest);
  api("/guest/apis/guestSignin", guest);

  api("/apis/checkGoogleUser", [this](Call& call, Database& db) {
    // Each provider route passes the same name for the request key and for the users column.
    return checkSocialUser(call, db, *this, "gmail_id", "gmail_id");
  });
  api("/apis/checkFacebookUser", [this](Call& call, Database& db) {
    return checkSocialUser(call, db, *this, "facebook_id", "facebook_id");
  });
  api("/apis/checkAppleUser", [this](Call& call, Database& db) {
    return checkSocialUser(call, db, *this, "apple_id", "apple_id");
  });

  api("/apis/checkEmailAddress", [](Call& call, Database& db) -> Json {
    const auto email = call.text("email");
    // The format is checked before the look-up, so a malformed address never reaches the database.
    if (!validEmail(email))
      return failure("That is not an e-mail address.", "email");
    if (db.integer("SELECT 1 FROM users WHERE email = ?", {email}))
      return failure("That e-mail address is taken.", "email");
    return success("Available.");
  });
  api("/apis/checkUsername", [](Call& call, Database& db) -> Json {
    const auto name = call.text("username");
    // Same rule as signup, so a name reported available here also passes signup's format check.
    if (!validUsername(name))
      return failure("Use 3 to 50 letters, digits, dots or underscores.", "username");
    if (db.integer("SELECT 1 FROM users WHERE username = ?", {name}))
      return failure("That user name is taken.", "username");
    return success("Available.");
  });

  api("/apis/signup", [this](Call& call, Database& db) -> Json {
    const auto username = call.text("username");
    auto email = call.optionalText("email").value_or("");
    const auto picture = call.optionalText("profile_pic").value_or("");
    const auto password = call.optionalText("password");
    const auto confirmation = call.optionalText("confirm_password");
    const auto facebook = call.optionalText("facebook_id");
    const auto google = call.optionalText("gmail_id");
    const auto apple = call.optionalText("apple_id");
    // The sign-up counts as social when any one provider id is non-empty; the e-mail then becomes
    // optional and no password is asked for.
    const bool social = (facebook && !facebook->empty()) || (google && !google->empty()) ||
                        (apple && !apple->empty());

    // Every format error is gathered so that one reply can name all the bad fields.
    Json errors = Json::object();
    if (!validUsername(username))
      errors["username"] = "Use 3 to 50 letters, digits, dots or underscores.";
    if (!email.empty() && !validEmail(email))
      errors["email"] = "That is not an e-mail address.";
    if (email.empty() && !social)
      errors["email"] = "The e-mail address is missing.";
    if (!social) {
      // A missing, short or long password gets one message; the confirmation is compared only once
      // the password itself is acceptable.
      if (!password || password->size() < kMinPassword || password->size() > kMaxPassword)
        errors["password"] = "The password needs at least 7 characters.";
      else if (!confirmation || *confirmation != *password)
        errors["confirm_password"] = "The passwords differ.";
    }
    // The picture may be empty or an http(s) address of at most 2000 bytes; it is stored as given.
    if (picture.size() > 2000 ||
        (!picture.empty() && !picture.starts_with("https://") && !picture.starts_with("http://")))
      errors["profile_pic"] = "The picture must be a web address.";
    // Uniqueness is queried only when every format passes, so a malformed name never reaches the
    // database.
    if (errors.empty()) {
      if (db.integer("SELECT 1 FROM users WHERE username = ?", {username}))
        errors["username"] = "That user name is taken.";
      if (!email.empty() && db.integer("SELECT 1 FROM users WHERE email = ?", {email}))
        errors["email"] = "That e-mail address is taken.";
    }
    if (!errors.empty())
      return {{"status", "fail"}, {"message", "Could not sign up."}, {"errors", errors}};

    std::string hash;
    // A social sign-up that also sends a password stores no hash, so that account never signs in
    // by password.
    if (password && !social) {
      hashing_.acquire();
      hash = hashPassword(*password);
      hashing_.release();
      // An empty hash means failure, and the error leaves before any row is written.
      if (hash.empty())
        throw std::runtime_error("password hash failed");
    }
    // Empty provider ids become NULL, like the empty e-mail and hash below, so these columns never
    // hold blank strings.
    auto nonEmpty = [](const std::optional<std::string>& text) {
      return text && !text->empty() ? Value(*text) : Value(nullptr);
    };
    Transaction transaction(db);
    db.run("INSERT INTO users (username, email, password_hash, profile_pic, facebook_id, "
           "gmail_id, apple_id, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           {username, email.empty() ? Value(nullptr) : Value(email),
            hash.empty() ? Value(nullptr) : Value(hash), picture, nonEmpty(facebook),
            nonEmpty(google), nonEmpty(apple), static_cast<double>(std::time(nullptr))});
    // The new id is read inside the transaction, right after the insert that made it.
    const auto id = db.lastInsertId();
    transaction.commit();
    return signedIn("Welcome!", Records(*this, db, id).user(id, true));
  });

  api("/apis/signupExtra", [](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    const auto dob = call.optionalText("dob");
    if (dob && !dob->empty() && !validDate(*dob))
      throw BadRequest("dob must be MM/dd/yyyy.", "dob");
    const auto gender = call.optionalText("gender");
    const auto url = call.optionalText("url");
    if ((gender && gender->size() > kMaxName) || (url && url->size() > 2000))
      throw BadRequest("A field is too long.");
    // Each coalesce keeps the old column when its parameter is NULL. An absent field leaves its
    // column alone, while a present empty string (which the dob check lets through) overwrites the
    // column with ''.
    db.run("UPDATE users SET dob = coalesce(?, dob), gender = coalesce(?, gender), "
           "url = coalesce(?, url) WHERE id = ?",
           {dob ? Value(*dob) : Value(nullptr), gender ? Value(*gender) : Value(nullptr),
            url ? Value(*url) : Value(nullptr), id});
    return success("Saved.");
  });

  api("/apis/updateProfile", [this](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    // Each field the profile screen edits, with its column and longest length.
    struct Field {
      const char* key;
      const char* column;
      std::size_t limit;
    };
    // Updates run in this order. A present empty value clears its column, and an absent field is
    // skipped.
    static constexpr Field fields[] = {
        {"name", "name", kMaxName},         {"about", "about", kMaxBio},
        {"url", "url", 2000},               {"location", "location", 200},
        {"gender", "gender", kMaxName},     {"dob", "dob", 10},
    };
    std::vector<std::pair<const Field*, std::string>> changes;
    for (const auto& field : fields) {
      if (auto value = call.optionalText(field.key)) {
        // Every length is checked before any write, so one overlong field rejects the whole call
        // with nothing changed.
        if (value->size() > field.limit)
          throw BadRequest(std::string(field.key) + " is too long.", field.key);
        changes.emplace_back(&field, std::move(*value));
      }
    }
    const auto name = call.optionalText("username");
    // An empty username counts as not sent.
    if (name && *name != "" && !validUsername(*name))
      throw BadRequest("Use 3 to 50 letters, digits, dots or underscores.", "username");
    // All the changes are saved, or none.
    Transaction transaction(db);
    if (name && *name != "") {
      // The caller's own id is excluded, so resending one's current name passes. This return comes
      // before any write and before the commit.
      if (db.integer("SELECT 1 FROM users WHERE username = ? AND id <> ?", {*name, id}))
        return failure("That user name is taken.", "username");
      db.run("UPDATE users SET username = ? WHERE id = ?", {*name, id});
    }
    for (const auto& [field, value] : changes) {
      // The column is one of the service's own literals above.
      db.run(std::string("UPDATE users SET ") + field->column + " = ? WHERE id = ?", {value, id});
    }
    transaction.commit();
    return success("Profile updated.", Records(*this, db, id).user(id, true));
  });

  api("/apis/updateProfilePic", [this](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    // profile_pic takes priority; cover_img is read only when no profile_pic file came, and the
    // column follows that choice.
    auto files = call.files("profile_pic");
    const char* column = "profile_pic";
    if (files.empty()) {
      files = call.files("cover_img");
      column = "cover_img";
    }
    // Zero files or several files fail, and the error names profile_pic even when a cover image
    // was sent.
    if (files.size() != 1)
      throw BadRequest("One picture is expected.", "profile_pic");
    const auto& bytes = files.front()->content;
    // The first two bytes must be 0xFF 0xD8, the JPEG start-of-image marker; anything shorter than
    // 4 bytes is rejected outright.
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
      throw BadRequest("The picture must be a JPEG.", column);
    // The file is written before the row changes, so the catch below can remove it if the update
    // throws; the earlier picture is not removed here.
    const auto stored = storeUpload(bytes, "jpg");
    try {
      db.run(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?", {stored, id});
    } catch (...) {
      // A picture no record names is not kept.
      removeUpload(stored);
      throw;
    }
    // The reply's key is whichever column was chosen, profile_pic or cover_img, and the stored
    // path goes through media.
    return success("Picture updated.", Json{{column, media(stored)}});
  });

  api("/apis/forgotPassword", [](Call& call, Database&) -> Json {
    // Only the address format is checked; the database is never read.
    const auto email = call.text("email");
    if (!validEmail(email))
      return failure("That is not an e-mail address.", "email");
    // The same answer whether or not the address is known, so the reply reveals no accounts.
    return success("If that address has an account, a reset link is on its way.");
  });

  api("/apis/deleteUser", [](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    // The id comes from requiredUser, so only the caller's own row is deleted.
    db.run("DELETE FROM users WHERE id = ?", {id});
    return success("Account deleted.");
  });

  api("/apis/blockUser", [](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    const auto other = call.id("post_user_id");
    // A self-block is refused before the existence check runs.
    if (other == id)
      return failure("You cannot block yourself.", "post_user_id");
    if (!db.integer("SELECT 1 FROM users WHERE id = ?", {other}))
      throw BadRequest("post_user_id names nobody.", "post_user_id", 404);
    // The block and the end of the follow go together.
    Transaction transaction(db);
    // INSERT OR IGNORE makes a repeated block a no-op instead of an error. Only the blocker's
    // follow of the other user is removed, not the reverse.
    db.run("INSERT OR IGNORE INTO blocks (user_id, blocked_id) VALUES (?, ?)", {id, other});
    db.run("DELETE FROM follow_users WHERE user_id = ? AND following_id = ?", {id, other});
    transaction.commit();
    return success("User blocked.");
  });
  api("/apis/unBlocked", [](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    const auto other = call.id("block_user_id");
    // Removing a block that does not exist still answers success.
    db.run("DELETE FROM blocks WHERE user_id = ? AND blocked_id = ?", {id, other});
    return success("User unblocked.");
  });
  api("/apis/blockedUserList", [this](Call& call, Database& db) -> Json {
    const auto id = requiredUser(call, db);
    // Records is built here for its media helper, which each row's stored picture path goes
    // through.
    Records records(*this, db, id);
    Json list = Json::array();
    // The list is sorted by user name, and ids are returned through idText.
    auto rows = db.query("SELECT u.id, u.username, u.name, u.profile_pic FROM blocks b JOIN users "
                         "u ON u.id = b.blocked_id WHERE b.user_id = ? ORDER BY u.username",
                         {id});
    while (rows->step()) {
      list.push_back({{"block_user_id", idText(rows->integer(0))},
                      {"username", rows->text(1)},
                      {"name", rows->text(2)},
                      {"profile_image", records.media(rows->text(3))}});
    }
    return success("Blocked users.", std::move(list));
  });
}

}  // namespace demo
