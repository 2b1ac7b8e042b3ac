/*
 * Helpers that the route handlers share. They resolve who is asking from the call, checking that
 * the user row exists. They flip a membership row on or off inside one transaction, and upsert a
 * pass or dazzo review before recounting both kinds. They check and replay create keys stored in
 * client_keys, and build page replies that carry the next offset.
 */
#include "tools/demo-service/Routes.hpp"

#include <string>

namespace demo {

// The existence check runs before askedBy, so a user_id naming nobody is refused with a 404 and is
// never recorded as who the app is signed in as.
std::optional<std::int64_t> viewer(const Call& call, Database& db) {
  auto id = call.optionalId("user_id");
  if (id && !db.integer("SELECT 1 FROM users WHERE id = ?", {*id}))
    throw BadRequest("user_id names nobody.", "user_id", 404);
  if (id)
    call.askedBy(*id);
  return id;
}

// Unlike viewer, a member who has since been deleted gives none here, not a refusal, since the
// request itself named nobody.
std::optional<std::int64_t> signedInViewer(const Call& call, Database& db) {
  const auto id = call.signedInMember();
  if (id && !db.integer("SELECT 1 FROM users WHERE id = ?", {*id}))
    return std::nullopt;
  return id;
}

std::int64_t requiredUser(const Call& call, Database& db) {
  auto id = viewer(call, db);
  if (!id)
    throw BadRequest("user_id is missing.", "user_id");
  return *id;
}

Json toggled(bool added, std::string_view what) {
  return success(std::string(what) + (added ? " added" : " removed"));
}

bool toggleRow(Database& db,
               std::string_view deleteSql,
               std::string_view insertSql,
               std::initializer_list<Value> key) {
  // The delete and the insert run in one transaction, so two toggles of the same key cannot both
  // see no row and both insert.
  Transaction transaction(db);
  db.run(deleteSql, key);
  // Zero changed rows means the delete found nothing, so the row was absent and is now added; any
  // other count means it was there and is now gone.
  const bool added = db.changes() == 0;
  if (added)
    db.run(insertSql, key);
  transaction.commit();
  return added;
}

std::int64_t reviewStatus(const Call& call) {
  const auto status = call.integer("status");
  if (status != 1 && status != 2)
    throw BadRequest("status must be 1 or 2.", "status");
  return status;
}

Json savedReview(Database& db,
                 std::string_view record,
                 std::int64_t user,
                 std::int64_t id,
                 std::int64_t status,
                 std::string_view message) {
  // The table and column are the schema's own names, never the request's.
  const auto table = std::string(record) + "_reviews";
  const auto column = std::string(record) + "_id";
  // The upsert keeps one review per user and record, so a second review with status 1 replaces an
  // earlier 2 instead of adding a row.
  db.run("INSERT INTO " + table + " (user_id, " + column + ", status) VALUES (?, ?, ?) " +
             "ON CONFLICT (user_id, " + column + ") DO UPDATE SET status = excluded.status",
         {user, id, status});
  // The lambda returns the count as text, and 0 when the query gives no value.
  const auto count = [&](std::int64_t which) {
    return std::to_string(
        db.integer("SELECT count(*) FROM " + table + " WHERE " + column + " = ? AND status = ?",
                   {id, which})
            .value_or(0));
  };
  auto reply = success(message);
  reply["dazzo_count"] = count(2);
  reply["pass_count"] = count(1);
  return reply;
}

std::optional<std::string> clientKey(const Call& call) {
  auto key = call.optionalText("client_key");
  // The length is counted in bytes, not characters: a present but empty key is refused, while an
  // absent key is allowed.
  if (key && (key->empty() || key->size() > 100))
    throw BadRequest("client_key must be 1 to 100 bytes.", "client_key");
  return key;
}

std::optional<std::int64_t> keptRecord(Database& db, const KeptCreate& create) {
  if (!create.key)
    return std::nullopt;
  // The column is one of the schema's own names.
  auto row = db.query(std::string("SELECT ") + create.column +
                          " FROM client_keys WHERE user_id = ? AND client_key = ?",
                      {create.user, *create.key});
  if (!row->step())
    return std::nullopt;
  // A row under the key whose column is NULL was kept by a create of another kind, whose own
  // column holds the identifier.
  if (row->isNull(0))
    throw BadRequest("client_key names another create.", "client_key");
  return row->integer(0);
}

void keepRecord(Database& db, const KeptCreate& create, std::int64_t id) {
  if (!create.key)
    return;
  db.run(std::string("INSERT INTO client_keys (user_id, client_key, ") + create.column +
             ") VALUES (?, ?, ?)",
         {create.user, *create.key, id});
}

Json pageReply(std::string_view message, Json list, std::int64_t offset, std::int64_t size) {
  auto reply = success(message, Json::array());
  // A full page suggests more rows may follow. With offset 32, size 16 and 16 rows the next offset
  // is 48; with 10 rows it is 0. A last page that is exactly full still points past itself, and
  // the page after it comes back empty.
  reply["offset"] = static_cast<std::int64_t>(list.size()) == size ? offset + size : 0;
  reply["data"] = std::move(list);
  return reply;
}

}  // namespace demo
