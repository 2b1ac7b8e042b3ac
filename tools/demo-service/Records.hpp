#pragma once
// Turns rows into the JSON records the app reads: people, designers, items, lookbooks, posts and
// comments, each with the marks (followed, favourite, vote) of the user who asks.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/demo-service/Call.hpp"
#include "tools/demo-service/Database.hpp"

namespace demo {

class DemoService;

class Records {
 public:
  Records(const DemoService& service, Database& db, std::optional<std::int64_t> viewer)
      : service_(service), db_(db), viewer_(viewer) {}

  // Refused (BadRequest) unless the row exists.
  void requireUser(std::int64_t id) const;
  void requireRow(const char* table, std::int64_t id, const char* field) const;
  bool exists(const char* table, std::int64_t id) const;

  // `withEmail` only for the user's own record (sign-in, sign-up).
  Json user(std::int64_t id, bool withEmail = false) const;
  Json designer(std::int64_t id) const;
  Json item(std::int64_t id, bool detailed = false) const;
  // Null when the lookbook is gone.
  Json folio(std::int64_t id) const;
  Json post(std::int64_t id) const;
  Json comment(std::int64_t id) const;
  Json category(std::int64_t id) const;

  // The records of a query whose first column is the identifier.
  Json items(std::string_view sql, std::initializer_list<Value> values) const;
  Json users(std::string_view sql, std::initializer_list<Value> values) const;
  Json designers(std::string_view sql, std::initializer_list<Value> values) const;
  Json posts(std::string_view sql, std::initializer_list<Value> values) const;
  Json folios(std::string_view sql, std::initializer_list<Value> values) const;

  std::string media(const std::string& stored) const;
  // A tag's address as it was stored. The sample catalogue's tags name the service's own shop
  // pages by their path alone ("shop/items/12"), since its address is known only once it
  // listens; those are served on its address, and every other address exactly as given.
  std::string tagAddress(const std::string& stored) const;

 private:
  std::int64_t viewerOr0() const { return viewer_.value_or(0); }
  std::vector<std::int64_t> ids(std::string_view sql, std::initializer_list<Value> values) const;

  // The records of a whole page read with a few set queries rather than a few per record: the
  // rows of `ids` that exist, by identifier.
  std::unordered_map<std::int64_t, Json> itemRecords(const std::vector<std::int64_t>& ids) const;
  std::unordered_map<std::int64_t, Json> folioRecords(const std::vector<std::int64_t>& ids) const;
  std::unordered_map<std::int64_t, Json> postRecords(const std::vector<std::int64_t>& ids) const;

  const DemoService& service_;
  Database& db_;
  std::optional<std::int64_t> viewer_;
};

// Identifiers travel as text.
inline std::string idText(std::int64_t id) {
  return std::to_string(id);
}

}  // namespace demo
