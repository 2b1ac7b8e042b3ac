#include "tools/demo-service/Routes.hpp"

namespace demo {

std::optional<std::int64_t> viewer(const Call& call, Database& db) {
  auto id = call.optionalId("user_id");
  if (id && !db.integer("SELECT 1 FROM users WHERE id = ?", {*id}))
    throw BadRequest("user_id names nobody.", "user_id", 404);
  if (id)
    call.askedBy(*id);
  return id;
}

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
  Transaction transaction(db);
  db.run(deleteSql, key);
  const bool added = db.changes() == 0;
  if (added)
    db.run(insertSql, key);
  transaction.commit();
  return added;
}

Json pageReply(std::string_view message, Json list, std::int64_t offset, std::int64_t size) {
  auto reply = success(message, Json::array());
  reply["offset"] = static_cast<std::int64_t>(list.size()) == size ? offset + size : 0;
  reply["data"] = std::move(list);
  return reply;
}

}  // namespace demo
