// People: member lists and profiles, followers and follows, and comments on posts and items.

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"

namespace demo {

namespace {

constexpr std::size_t kMaxComment = 500;

// Only text made of nothing but spaces, tabs and line breaks counts as empty; any other text is
// returned as sent, untrimmed. The limit counts bytes, not characters: 500 * 4 = 2000 bytes pass,
// 2001 are refused.
std::string commentText(const Call& call) {
  auto text = call.text("comment");
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw BadRequest("The comment is empty.", "comment");
  if (text.size() > kMaxComment * 4)
    throw BadRequest("The comment is too long.", "comment");
  return text;
}

}  // namespace

void DemoService::communityRoutes() {
  api("/apis/getUserList", [this](Call& call, Database& db) -> Json {
    // An asker with no account binds 0 in place of its id, both for the self-exclusion and for the
    // blocks lookup.
    const auto user = viewer(call, db);
    const auto keyword = call.optionalText("keyword").value_or("");
    if (keyword.size() > 100)
      throw BadRequest("keyword is too long.", "keyword");
    // Backslash-escapes the LIKE wildcards so the keyword matches literally, paired with ESCAPE
    // '\\' in the query. For example "5_%" becomes "%5\_\%%". An empty keyword gives "%%", which
    // lists everyone left after the filters.
    std::string pattern = "%";
    for (char c : keyword) {
      if (c == '%' || c == '_' || c == '\\')
        pattern += '\\';
      pattern += c;
    }
    pattern += "%";
    // Guests and the people the asker blocked are left out.
    return success("Users", Records(*this, db, user)
                                .users("SELECT id FROM users WHERE device_id IS NULL AND "
                                       "(username LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\') "
                                       "AND id <> ? AND id NOT IN (SELECT blocked_id FROM blocks "
                                       "WHERE user_id = ?) ORDER BY username LIMIT ? OFFSET ?",
                                       {pattern, pattern, user.value_or(0), user.value_or(0),
                                        kPageSize, call.offset()}));
  });

  api("/apis/getUserProfile", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    // profile_user_id wins when both are sent; username is only read when no id came.
    auto id = call.optionalId("profile_user_id");
    if (!id) {
      const auto name = call.text("username");
      id = db.integer("SELECT id FROM users WHERE username = ?", {name});
      if (!id)
        throw BadRequest("username names nobody.", "username", 404);
    }
    // The flag is true only when the asker is signed in and names itself; a guest's empty viewer
    // never equals a found id.
    auto record = Records(*this, db, user).user(*id, user == id);
    if (record.is_null())
      throw BadRequest("profile_user_id names nobody.", "profile_user_id", 404);
    return success("Profile", std::move(record));
  });

  // No paging: at most the 200 newest follows, newest first by rowid. The designer list below
  // works the same way.
  api("/apis/getUserFollowers", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto profile = call.id("profile_user_id");
    return success("Followers", Records(*this, db, user)
                                    .users("SELECT user_id FROM follow_users WHERE "
                                           "following_id = ? ORDER BY rowid DESC LIMIT 200",
                                           {profile}));
  });
  api("/apis/getDesignerFollowers", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto designer = call.id("designer_id");
    return success("Followers", Records(*this, db, user)
                                    .users("SELECT user_id FROM follow_designers WHERE "
                                           "designer_id = ? ORDER BY rowid DESC LIMIT 200",
                                           {designer}));
  });

  api("/apis/addRemoveFollowerUser", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto other = call.id("following_id");
    // Refused before the existence check, so following yourself fails even in the odd case where
    // your own row is missing.
    if (other == user)
      return failure("You cannot follow yourself.", "following_id");
    // An unknown following_id is refused here, before the follow table is touched.
    Records(*this, db, user).requireRow("users", other, "following_id");
    const bool added = toggleRow(
        db, "DELETE FROM follow_users WHERE user_id = ? AND following_id = ?",
        "INSERT INTO follow_users (user_id, following_id) VALUES (?, ?)", {user, other});
    return toggled(added, "Follow");
  });
  // No self-check here, as designers come from their own table, not from users.
  api("/apis/addRemoveFollowerDesigner", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto designer = call.id("designer_id");
    Records(*this, db, user).requireRow("designers", designer, "designer_id");
    const bool added = toggleRow(
        db, "DELETE FROM follow_designers WHERE user_id = ? AND designer_id = ?",
        "INSERT INTO follow_designers (user_id, designer_id) VALUES (?, ?)", {user, designer});
    return toggled(added, "Follow");
  });

  // --- Comments ---
  // The comments of members the asker blocked are not listed, as their posts are not.
  api("/apis/getCommentsByPostId", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto post = call.id("user_post_id");
    // Comment records are built without the asker's view; the asker only filters out blocked
    // writers in the query.
    Records records(*this, db, std::nullopt);
    Json list = Json::array();
    // Oldest first, with id breaking timestamp ties so pages stay stable. The page is fixed at 50
    // rows, though its offset comes from the call.
    auto rows = db.query("SELECT id FROM comments WHERE post_id = ? AND user_id NOT IN (SELECT "
                         "blocked_id FROM blocks WHERE user_id = ?) ORDER BY timestamp, id "
                         "LIMIT 50 OFFSET ?",
                         {post, user.value_or(0), call.offset()});
    while (rows->step())
      list.push_back(records.comment(rows->integer(0)));
    return success("Comments", std::move(list));
  });
  api("/apis/getCommentsByItemId", [this](Call& call, Database& db) -> Json {
    // The app asks without saying who asks: that is the member it is signed in as.
    auto user = viewer(call, db);
    // The signed-in member is only asked for when the call names no viewer; a guest still binds 0
    // below.
    if (!user)
      user = signedInViewer(call, db);
    const auto item = call.id("item_id");
    Records records(*this, db, std::nullopt);
    Json list = Json::array();
    // No offset: at most the first 100 comments are returned.
    auto rows = db.query("SELECT id FROM comments WHERE item_id = ? AND user_id NOT IN (SELECT "
                         "blocked_id FROM blocks WHERE user_id = ?) ORDER BY timestamp, id "
                         "LIMIT 100",
                         {item, user.value_or(0)});
    while (rows->step())
      list.push_back(records.comment(rows->integer(0)));
    return success("Comments", std::move(list));
  });

  // Builds one handler per target kind. key is the request field, column the comments column it
  // fills, and table the table the target must exist in.
  auto addComment = [this](const char* key, const char* column, const char* table) {
    return [this, key, column, table](Call& call, Database& db) -> Json {
      const auto user = requiredUser(call, db);
      const auto target = call.id(key);
      const auto text = commentText(call);
      // The client's timestamp is stored when sent; otherwise the server's current time in seconds
      // is used.
      const auto time = call.optionalNumber("timestamp").value_or(std::time(nullptr));
      const KeptCreate create{user, clientKey(call), "comment_id"};
      Records records(*this, db, user);
      // The target is checked before the transaction opens, so a missing post or item fails with
      // nothing kept.
      records.requireRow(table, target, key);
      Transaction transaction(db);
      // A repeat of a comment already stored (its first reply lost) is answered with it; other
      // words, or another target, under the same key store nothing and are told which comment the
      // key stored.
      auto comment = keptRecord(db, create);
      // A repeat must match on both the text and the target. For example, key K stores "Hi" on
      // post 7; resending "Hi" for post 7 returns that comment, while "Hi" for post 8 throws
      // KeyUsed carrying the comment of post 7.
      if (comment) {
        auto stored = db.query(
            std::string("SELECT comment, ") + column + " FROM comments WHERE id = ?", {*comment});
        if (!stored->step() || stored->text(0) != text || stored->isNull(1) ||
            stored->integer(1) != target)
          throw KeyUsed("client_key already stored another comment.", "client_key",
                        records.comment(*comment));
      } else {
        // The column is one of the service's own literals.
        db.run(std::string("INSERT INTO comments (user_id, ") + column +
                   ", comment, timestamp) VALUES (?, ?, ?, ?)",
               {user, target, text, time});
        // The new id is read right after the insert and kept under the client key before the
        // commit, so the row and its key are stored together.
        comment = db.lastInsertId();
        keepRecord(db, create, *comment);
        transaction.commit();
      }
      return success("Comment added.", records.comment(*comment));
    };
  };
  // For items the request field and the column share a name.
  api("/apis/addCommentForPost", addComment("user_post_id", "post_id", "posts"));
  api("/apis/addCommentForItem", addComment("item_id", "item_id", "items"));

  api("/apis/deleteCommentForPost", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto comment = call.id("comment_id");
    // The comment's writer or the post's owner may remove it; nobody else.
    db.run("DELETE FROM comments WHERE id = ? AND (user_id = ? OR post_id IN (SELECT id FROM "
           "posts WHERE user_id = ?))",
           {comment, user, user});
    // A missing comment and a comment the asker may not remove give the same failure. Item
    // comments have no post_id, so on this route only their writer can remove them.
    if (db.changes() == 0)
      return failure("That comment cannot be deleted.", "comment_id");
    return success("Comment deleted.");
  });
}

}  // namespace demo
