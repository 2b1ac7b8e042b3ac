#pragma once
// What the route groups share: who is asking, and the replies every group gives.

#include <cstdint>
#include <optional>

#include "tools/demo-service/Call.hpp"
#include "tools/demo-service/Database.hpp"

namespace demo {

// The signed-in user a request names in "user_id", when it names one; a "user_id" that names
// nobody is refused. The service then knows who its app is signed in as (signedInViewer).
std::optional<std::int64_t> viewer(const Call& call, Database& db);
// The same for requests that only a signed-in user may make.
std::int64_t requiredUser(const Call& call, Database& db);

// Who asks a request that does not say so (a member's or a designer's posts, whose "user_id", if
// any, names whose posts): the member the app is signed in as, whom every other request of the
// app names. None while no request has named anyone, or when that member is gone.
std::optional<std::int64_t> signedInViewer(const Call& call, Database& db);

// A page of `size` rows from `offset`.
constexpr std::int64_t kPageSize = 16;

// The toggle replies the app reads "added" and "removed" from.
Json toggled(bool added, std::string_view what);

// Deletes the row `deleteSql` names or, when there was none, inserts it with `insertSql`; both
// statements take `key`. Returns true when the row was inserted.
bool toggleRow(Database& db,
               std::string_view deleteSql,
               std::string_view insertSql,
               std::initializer_list<Value> key);

// The review the app sends as "status": 1 a pass, 2 a dazzo; refused otherwise.
std::int64_t reviewStatus(const Call& call);

// Saves `user`'s review (a pass or a dazzo) of the `record` ("item", "post", "folio" or "vote")
// `id`, in place of an earlier one, and replies with the record's counts of dazzos and passes.
Json savedReview(Database& db,
                 std::string_view record,
                 std::int64_t user,
                 std::int64_t id,
                 std::int64_t status,
                 std::string_view message);

// The "client_key" of a create (a new post, comment, lookbook or feedback): the member's own name
// for that one create, which their app keeps across every retry of it. None when the request gives
// none; refused when it is empty or longer than 100 bytes.
std::optional<std::string> clientKey(const Call& call);

// What a create keeps under its key: the column of client_keys naming its record ("post_id",
// "comment_id", "folio_id" or "feedback_id", the schema's own names).
struct KeptCreate {
  std::int64_t user;
  std::optional<std::string> key;
  const char* column;
};
// The record an earlier create of the member stored under the same key, to be answered as the
// first reply was; none when there is no key or nothing under it. A key kept for another kind of
// record is refused. Run in the create's write transaction, so two repeats side by side cannot
// both miss it.
std::optional<std::int64_t> keptRecord(Database& db, const KeptCreate& create);
// Keeps the new record `id` under the create's key (nothing without a key), in the same
// transaction as the record.
void keepRecord(Database& db, const KeptCreate& create, std::int64_t id);

// A page reply: `list` as its data and the next page's offset, 0 after the last page.
Json pageReply(std::string_view message, Json list, std::int64_t offset, std::int64_t size);

}  // namespace demo
