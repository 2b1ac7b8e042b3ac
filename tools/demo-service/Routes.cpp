#include "tools/demo-service/Routes.hpp"

namespace demo {

std::optional<std::int64_t> viewer(const Call& call, Database& db) {
  auto id = call.optionalId("user_id");
  if (id && !db.integer("SELECT 1 FROM users WHERE id = ?", {*id}))
    throw BadRequest("user_id names nobody.", "user_id", 404);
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

}  // namespace demo
