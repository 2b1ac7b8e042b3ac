// Lookbooks: a member's list and everyone's, making, changing and deleting one (two to ten
// items), adding an item, favourites and votes.

#include <set>

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"

namespace demo {

namespace {

// The bounds on a lookbook's item count. createFolio and updateFolio check both through
// folioItems, while addItemtoFolio checks only the upper one.
constexpr std::size_t kMinItems = 2;
constexpr std::size_t kMaxItems = 10;

// find_first_not_of returns npos both for an empty title and for one of only spaces, tabs or line
// breaks, so both are refused. An accepted title is stored as given, untrimmed.
std::string folioTitle(const Call& call) {
  auto title = call.text("folio_title");
  if (title.find_first_not_of(" \t\r\n") == std::string::npos || title.size() > 200)
    throw BadRequest("The title must be 1 to 200 characters.", "folio_title");
  return title;
}

// The "items" list: two to ten distinct items that exist.
std::vector<std::int64_t> folioItems(const Call& call, Database& db) {
  // The list is checked whole, two to ten entries, before any entry is read, so an over-long list
  // costs no database lookups.
  auto found = call.body().find("items");
  if (found == call.body().end() || !found->is_array())
    throw BadRequest("items must be a list of item identifiers.", "items");
  if (found->size() < kMinItems || found->size() > kMaxItems)
    throw BadRequest("A lookbook holds 2 to 10 items.", "items");
  std::vector<std::int64_t> ids;
  std::set<std::int64_t> seen;
  for (const auto& entry : *found) {
    std::int64_t id = 0;
    if (entry.is_string()) {
      const auto& text = entry.get_ref<const std::string&>();
      // An identifier may come as a digit string. Eighteen digits at most keeps it below the int64
      // limit, so stoll cannot overflow, and a sign or space is refused by the digit check.
      if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        throw BadRequest("items must be a list of item identifiers.", "items");
      id = std::stoll(text);
    } else if (entry.is_number_unsigned()) {
      id = entry.get<std::int64_t>();
    } else {
      throw BadRequest("items must be a list of item identifiers.", "items");
    }
    // Entries are compared after conversion, so "7", "007" and 7 are the same item and are refused
    // as a repeat.
    if (!seen.insert(id).second)
      throw BadRequest("An item is in the list twice.", "items");
    // Each entry is looked up on its own and refused with 404 when no such item exists. The list
    // keeps the order the caller gave.
    if (!db.integer("SELECT 1 FROM items WHERE id = ?", {id}))
      throw BadRequest("items names an item that does not exist.", "items", 404);
    ids.push_back(id);
  }
  return ids;
}

// Replaces a lookbook's whole list: the old rows go first, so an update never appends. Positions
// follow the list from 0, so three items take 0, 1 and 2. Both callers run this inside their open
// transaction.
void storeItems(Database& db, std::int64_t folio, const std::vector<std::int64_t>& items) {
  db.run("DELETE FROM folio_items WHERE folio_id = ?", {folio});
  for (std::size_t n = 0; n < items.size(); ++n) {
    db.run("INSERT INTO folio_items (folio_id, item_id, position) VALUES (?, ?, ?)",
           {folio, items[n], std::int64_t(n)});
  }
}

}  // namespace

void DemoService::lookbookRoutes() {
  // Pages of at most a hundred, newest first; the id orders lookbooks with the same timestamp.
  api("/apis/getUserFolios", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto owner = call.id("profile_user_id");
    return success("Lookbooks", Records(*this, db, user)
                                    .folios("SELECT id FROM folios WHERE user_id = ? ORDER BY "
                                            "timestamp DESC, id DESC LIMIT 100 OFFSET ?",
                                            {owner, call.offset()}));
  });
  api("/apis/allFolios", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    return success("Lookbooks", Records(*this, db, user)
                                    .folios("SELECT id FROM folios ORDER BY timestamp DESC, id "
                                            "DESC LIMIT ? OFFSET ?",
                                            {kPageSize, call.offset()}));
  });

  // Title and items are checked before the transaction opens, so bad input is refused without one.
  api("/apis/createFolio", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto title = folioTitle(call);
    const auto items = folioItems(call, db);
    // The caller's timestamp when it sends one, otherwise the current time.
    const auto time = call.optionalNumber("timestamp").value_or(std::time(nullptr));
    const KeptCreate create{user, clientKey(call), "folio_id"};
    Transaction transaction(db);
    // A repeat of a lookbook already stored (its first reply lost) is answered with it.
    if (const auto kept = keptRecord(db, create))
      return success("Lookbook created.", {{"folio_id", idText(*kept)}});
    db.run("INSERT INTO folios (user_id, title, timestamp) VALUES (?, ?, ?)", {user, title, time});
    // Read straight after the folio insert, before storeItems adds the item rows.
    const auto id = db.lastInsertId();
    storeItems(db, id, items);
    keepRecord(db, create, id);
    transaction.commit();
    return success("Lookbook created.", {{"folio_id", idText(id)}});
  });

  api("/apis/updateFolio", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto id = call.id("folio_id");
    const auto title = folioTitle(call);
    const auto items = folioItems(call, db);
    Transaction transaction(db);
    // The owner test is in the UPDATE itself, so a missing lookbook and another member's are
    // refused alike. No row changed, and the return comes before commit.
    db.run("UPDATE folios SET title = ? WHERE id = ? AND user_id = ?", {title, id, user});
    if (db.changes() == 0)
      return failure("Only your own lookbooks can be changed.", "folio_id");
    storeItems(db, id, items);
    transaction.commit();
    return success("Lookbook saved.");
  });

  api("/apis/deleteFolio", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto id = call.id("folio_id");
    // A post of a lookbook shows nothing without it: the posts go with the lookbook, so no list
    // or count holds them.
    if (!db.integer("SELECT 1 FROM folios WHERE id = ? AND user_id = ?", {id, user}))
      return failure("Only your own lookbooks can be deleted.", "folio_id");
    Transaction transaction(db);
    db.run("DELETE FROM posts WHERE folio_id = ?", {id});
    db.run("DELETE FROM folios WHERE id = ?", {id});
    transaction.commit();
    return success("Lookbook deleted.");
  });

  api("/apis/addItemtoFolio", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto folio = call.id("folio_id");
    const auto item = call.id("item_id");
    // A missing item is refused with 404 before the lookbook is looked at.
    if (!db.integer("SELECT 1 FROM items WHERE id = ?", {item}))
      throw BadRequest("item_id names nothing.", "item_id", 404);
    Transaction transaction(db);
    if (!db.integer("SELECT 1 FROM folios WHERE id = ? AND user_id = ?", {folio, user}))
      return failure("Only your own lookbooks can be changed.", "folio_id");
    if (db.integer("SELECT 1 FROM folio_items WHERE folio_id = ? AND item_id = ?", {folio, item}))
      return failure("The item is in the lookbook already.", "item_id");
    // The count becomes the new item's position. storeItems numbers rows from 0 with no gaps, so a
    // lookbook holding positions 0 to 2 gets the new item at 3.
    const auto count =
        db.integer("SELECT count(*) FROM folio_items WHERE folio_id = ?", {folio}).value_or(0);
    if (count >= static_cast<std::int64_t>(kMaxItems))
      return failure("A lookbook holds at most 10 items.", "item_id");
    db.run("INSERT INTO folio_items (folio_id, item_id, position) VALUES (?, ?, ?)",
           {folio, item, count});
    transaction.commit();
    return success("Item added to the lookbook.");
  });

  api("/apis/addRemoveFavoriteFolio", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto folio = call.id("folio_id");
    // The lookbook must exist before the favourite is toggled.
    Records(*this, db, user).requireRow("folios", folio, "folio_id");
    const bool added = toggleRow(
        db, "DELETE FROM folio_favorites WHERE user_id = ? AND folio_id = ?",
        "INSERT INTO folio_favorites (user_id, folio_id) VALUES (?, ?)", {user, folio});
    return toggled(added, "Favorite lookbook");
  });

  api("/apis/addRemoveReviewFolio", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto folio = call.id("folio_id");
    // The vote's status is read from the call before the lookbook is checked, so a malformed
    // status is refused first.
    const auto status = reviewStatus(call);
    Records(*this, db, user).requireRow("folios", folio, "folio_id");
    return savedReview(db, "folio", user, folio, status, "Vote saved.");
  });
}

}  // namespace demo
