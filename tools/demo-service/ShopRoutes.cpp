// The shop side: shop categories, offers, designer rooms with item pins, spotlight articles, the
// weekly contest (entries, leaderboard, past winners) and rewards.

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"

namespace demo {

namespace {

// Page size of every paged list in this file. Each list is read with LIMIT kShortPage OFFSET
// call.offset(), and the same two numbers go to pageReply.
constexpr std::int64_t kShortPage = 10;

}  // namespace

void DemoService::shopRoutes() {
  // Pages only the roots, by position. Each root on the page brings all its kinds, and each kind
  // all its subcategories, with no limit, through one query per root and one per kind: a page of 2
  // roots with 5 kinds each runs 1 + 2 + 10 queries.
  api("/apis/newShopCategories", [this](Call& call, Database& db) -> Json {
    const auto offset = call.offset();
    Json list = Json::array();
    auto roots = db.query("SELECT id, name FROM categories WHERE parent_id IS NULL ORDER BY "
                          "position LIMIT ? OFFSET ?",
                          {kShortPage, offset});
    while (roots->step()) {
      const auto root = roots->integer(0);
      Json children = Json::array();
      auto kinds = db.query("SELECT id, name FROM categories WHERE parent_id = ? ORDER BY position",
                            {root});
      while (kinds->step()) {
        // Ids go out as text through idText, and each category's picture path is built from that
        // same text.
        const auto id = idText(kinds->integer(0));
        // The app lists a kind's subcategories before its items. A catalogue made before kinds had
        // subcategories offers the kind itself as its one: a list that leads to the kind's items.
        Json subcategories = Json::array();
        auto subs =
            db.query("SELECT id, name FROM categories WHERE parent_id = ? ORDER BY position",
                     {kinds->integer(0)});
        while (subs->step()) {
          const auto sub = idText(subs->integer(0));
          subcategories.push_back({{"category_id", sub},
                                   {"category_name", subs->text(1)},
                                   {"category_image", media("pictures/category-" + sub + ".jpg")}});
        }
        // A kind with no children gets itself as its single subcategory, with the kind's own id.
        // itemsOfCategory lists a kind's own items under the pattern "%", so that entry still
        // leads to all of them.
        if (subcategories.empty())
          subcategories.push_back({{"category_id", id},
                                   {"category_name", kinds->text(1)},
                                   {"category_image", media("pictures/category-" + id + ".jpg")}});
        children.push_back({{"category_id", id},
                            {"category_name", kinds->text(1)},
                            {"category_image", media("pictures/category-" + id + ".jpg")},
                            {"designer_featured", 0},
                            {"sub_category", std::move(subcategories)}});
      }
      const auto id = idText(root);
      list.push_back({{"category_id", id},
                      {"category_name", roots->text(1)},
                      {"category_image", media("pictures/category-" + id + ".jpg")},
                      {"designer_featured", 0},
                      {"child", std::move(children)}});
    }
    // The shop page's picture is added to the reply after pageReply has built it.
    auto reply = pageReply("Shop", std::move(list), offset, kShortPage);
    reply["image"] = media("pictures/slide-30.jpg");
    return reply;
  });

  api("/apis/offers", [this](Call& call, Database& db) -> Json {
    const auto offset = call.offset();
    Json list = Json::array();
    auto rows = db.query("SELECT id, designer_id, title FROM offers ORDER BY id LIMIT ? OFFSET ?",
                         {kShortPage, offset});
    while (rows->step()) {
      const auto id = idText(rows->integer(0));
      // The offer's link and picture are both made from its id: offer 4 points to baseURL() +
      // "/shop/offers/4" and to pictures/offer-4.png.
      list.push_back({{"offer_id", id},
                      {"designer_id", idText(rows->integer(1))},
                      {"title", rows->text(2)},
                      {"url", baseURL() + "/shop/offers/" + id},
                      {"image", media("pictures/offer-" + id + ".png")}});
    }
    return pageReply("Offers", std::move(list), offset, kShortPage);
  });

  api("/apis/rooms", [this](Call& call, Database& db) -> Json {
    const auto offset = call.offset();
    const auto designer = call.optionalId("room_designer_id");
    Json list = Json::array();
    // The SQL has two placeholders for the one optional filter, so the value is bound twice.
    // Without room_designer_id both are NULL, "? IS NULL" holds and every room is listed; with 7,
    // only rooms whose designer_id is 7 are listed.
    auto rows = db.query(
        "SELECT id, title, description FROM rooms WHERE (? IS NULL OR designer_id = ?) "
        "ORDER BY id LIMIT ? OFFSET ?",
        {designer ? Value(*designer) : Value(nullptr), designer ? Value(*designer) : Value(nullptr),
         kShortPage, offset});
    while (rows->step()) {
      const auto id = idText(rows->integer(0));
      Json pins = Json::array();
      // All of a room's pins come at once, in rowid order. std::to_string writes each coordinate
      // with six decimals, so 0.25 goes out as "0.250000".
      auto coordinates = db.query(
          "SELECT item_id, x, y FROM room_pins WHERE room_id = ? ORDER BY rowid", {rows->integer(0)});
      while (coordinates->step()) {
        pins.push_back({{"item_id", idText(coordinates->integer(0))},
                        {"x_axis", std::to_string(coordinates->real(1))},
                        {"y_axis", std::to_string(coordinates->real(2))}});
      }
      list.push_back({{"room_id", id},
                      {"title", rows->text(1)},
                      {"description", rows->text(2)},
                      {"image", media("pictures/room-" + id + ".jpg")},
                      {"coordinates", std::move(pins)}});
    }
    return pageReply("Rooms", std::move(list), offset, kShortPage);
  });

  api("/apis/roomCoordinates", [this](Call& call, Database& db) -> Json {
    const auto offset = call.offset();
    const auto room = call.id("room_id");
    // Unlike /apis/rooms, this route pages the pins of one room and sends each pin as the full
    // item record from Records, with the pin's coordinates added. The room is checked through
    // requireRow before any pin is read.
    Records records(*this, db, std::nullopt);
    records.requireRow("rooms", room, "room_id");
    Json list = Json::array();
    auto rows = db.query(
        "SELECT item_id, x, y FROM room_pins WHERE room_id = ? ORDER BY rowid LIMIT ? OFFSET ?",
        {room, kShortPage, offset});
    while (rows->step()) {
      auto item = records.item(rows->integer(0));
      item["x_axis"] = std::to_string(rows->real(1));
      item["y_axis"] = std::to_string(rows->real(2));
      // shop_url repeats the record's item_url.
      item["shop_url"] = item["item_url"];
      list.push_back(std::move(item));
    }
    auto reply = pageReply("Room", std::move(list), offset, kShortPage);
    reply["room_image"] = media("pictures/room-" + idText(room) + ".jpg");
    return reply;
  });

  // Shared by the list and the detail route. The row must carry the six columns in the order both
  // queries select them, and the body is added only for the detail. The cover picture's number is
  // the id plus 100: spotlight 3 shows pictures/spotlight-3.jpg with cover
  // pictures/spotlight-103.jpg.
  auto article = [this](Statement& row, bool withBody) {
    const auto id = idText(row.integer(0));
    Json record = {{"spotlight_id", id},
                   {"title", row.text(1)},
                   {"sub_title", row.text(2)},
                   {"author_name", row.text(3)},
                   {"date", spokenDay(row.text(4), true)},
                   {"image", media("pictures/spotlight-" + id + ".jpg")},
                   {"cover_image", media("pictures/spotlight-" + std::to_string(100 + row.integer(0)) + ".jpg")}};
    if (withBody)
      record["spotlight"] = row.text(5);
    return record;
  };
  api("/apis/spotlight", [article](Call& call, Database& db) -> Json {
    const auto offset = call.offset();
    Json list = Json::array();
    // Dates are kept as ISO day text, which sorts as the days do, so DESC puts the newest article
    // first. The id breaks ties between articles of one day.
    auto rows = db.query("SELECT id, title, sub_title, author, date, body FROM spotlights "
                         "ORDER BY date DESC, id DESC LIMIT ? OFFSET ?",
                         {kShortPage, offset});
    while (rows->step())
      list.push_back(article(*rows, false));
    return pageReply("Spotlight", std::move(list), offset, kShortPage);
  });
  api("/apis/spotlightDetails", [article](Call& call, Database& db) -> Json {
    const auto id = call.id("spotlight_id");
    auto row = db.query(
        "SELECT id, title, sub_title, author, date, body FROM spotlights WHERE id = ?", {id});
    // An unknown id is answered with BadRequest, naming spotlight_id, with status 404.
    if (!row->step())
      throw BadRequest("spotlight_id names nothing.", "spotlight_id", 404);
    return success("Spotlight", article(*row, true));
  });

  // --- The contest ---
  api("/apis/getContest", [this](Call&, Database& db) -> Json {
    // When several contests run, only the one with the highest id is shown. Its dates are spoken
    // without a year ("14 December"). Status is sent as 1 because only running contests are
    // selected.
    auto row = db.query(
        "SELECT id, title, description, prize, start_date, end_date, created FROM contests "
        "WHERE status = 'running' ORDER BY id DESC LIMIT 1");
    if (!row->step())
      return failure("There is no contest running.");
    const auto id = idText(row->integer(0));
    return success("Contest", {{"id", id},
                               {"title", row->text(1)},
                               {"description", row->text(2)},
                               {"prize", row->text(3)},
                               {"start_date", spokenDay(row->text(4), false)},
                               {"end_date", spokenDay(row->text(5), false)},
                               {"created_timestamp", row->real(6)},
                               {"image", media("pictures/contest-" + id + ".jpg")},
                               {"status", 1}});
  });

  api("/apis/contestLeaderboard_new", [this](Call& call, Database& db) -> Json {
    const auto contest = call.id("contest_id");
    Records records(*this, db, std::nullopt);
    Json list = Json::array();
    // An entry's score is the number of status-2 reviews of its lookbook plus those of its post.
    // An entry has only the column it was made with; the other is NULL, matches no review and adds
    // 0, so a lookbook entry with three status-2 reviews scores 3. Ties go to the earlier entry,
    // and the list stops at 50 rows with no paging. An unknown contest gives an empty list.
    auto rows = db.query(
        "SELECT u.username, u.name, u.profile_pic, e.is_winner, "
        "(SELECT count(*) FROM folio_reviews r WHERE r.folio_id = e.folio_id AND r.status = 2) + "
        "(SELECT count(*) FROM post_reviews r WHERE r.post_id = e.post_id AND r.status = 2) AS "
        "dazzo FROM contest_entries e JOIN users u ON u.id = e.user_id WHERE e.contest_id = ? "
        "ORDER BY dazzo DESC, e.id LIMIT 50",
        {contest});
    while (rows->step()) {
      list.push_back({{"contest_id", idText(contest)},
                      {"username", rows->text(0)},
                      {"name", rows->text(1)},
                      {"profile_pic", records.media(rows->text(2))},
                      {"is_winner", rows->integer(3) ? "1" : "0"},
                      {"total_dazzo", rows->integer(4)}});
    }
    return success("Leaderboard", std::move(list));
  });

  api("/apis/getPastWinners_new", [this](Call&, Database& db) -> Json {
    Records records(*this, db, std::nullopt);
    Json list = Json::array();
    // Every winning entry of every contest, newest contest first. A contest with two winners gives
    // two rows.
    auto rows = db.query(
        "SELECT c.id, c.title, u.username, u.name, e.folio_id FROM contest_entries e JOIN "
        "contests c ON c.id = e.contest_id JOIN users u ON u.id = e.user_id WHERE e.is_winner = 1 "
        "ORDER BY c.id DESC");
    while (rows->step()) {
      Json entry = {{"Contest", {{"id", idText(rows->integer(0))}, {"title", rows->text(1)}}},
                    {"Winner", {{"username", rows->text(2)}, {"name", rows->text(3)}}}};
      // Only an entry made from a lookbook has folio_id. Folio is added when Records returns a
      // non-null record for it, so post entries carry only Contest and Winner.
      if (!rows->isNull(4)) {
        if (auto folio = records.folio(rows->integer(4)); !folio.is_null())
          entry["Folio"] = std::move(folio);
      }
      list.push_back(std::move(entry));
    }
    return success("Past winners", std::move(list));
  });

  // Builds the handler for one kind of entry: key is the request parameter, table holds the work,
  // and column is where contest_entries keeps it. The checks run in order, and the first to fail
  // answers: the contest must be running, the work must belong to the signed-in member, and it
  // must not be in this contest yet.
  auto enter = [](const char* key, const char* table, const char* column) {
    return [key, table, column](Call& call, Database& db) -> Json {
      const auto user = requiredUser(call, db);
      const auto contest = call.id("contest_id");
      const auto entry = call.id(key);
      if (!db.integer("SELECT 1 FROM contests WHERE id = ? AND status = 'running'", {contest}))
        return failure("That contest is not running.", "contest_id");
      // The table and column are the service's own literals.
      if (!db.integer(std::string("SELECT 1 FROM ") + table + " WHERE id = ? AND user_id = ?",
                      {entry, user}))
        return failure("Only your own work can be entered.", key);
      // The check is per work and contest, not per member: one member may enter several works, and
      // one work may go into other contests. No unique key in the schema covers these columns, so
      // this SELECT is what keeps a work to one entry per contest.
      if (db.integer(std::string("SELECT 1 FROM contest_entries WHERE contest_id = ? AND ") +
                         column + " = ?",
                     {contest, entry}))
        return failure("That is entered already.", key);
      db.run(std::string("INSERT INTO contest_entries (contest_id, user_id, ") + column +
                 ") VALUES (?, ?, ?)",
             {contest, user, entry});
      return success("Your entry is in. Good luck!");
    };
  };
  // Lookbooks are entered with folio_id. The _new route takes posts by user_post_id and stores
  // them in contest_entries.post_id.
  api("/apis/saveContestEntries", enter("folio_id", "folios", "folio_id"));
  api("/apis/saveContestEntries_new", enter("user_post_id", "posts", "post_id"));

  api("/apis/getRewards", [this](Call& call, Database& db) -> Json {
    viewer(call, db);
    Json list = Json::array();
    // Every reward is sent in id order in one reply, without paging. Each picture is named by its
    // id, as pictures/reward-<id>.png.
    auto rows = db.query("SELECT id, title, sub_title, url FROM rewards ORDER BY id");
    while (rows->step()) {
      const auto id = idText(rows->integer(0));
      list.push_back({{"id", id},
                      {"title", rows->text(1)},
                      {"sub_title", rows->text(2)},
                      {"url", rows->text(3)},
                      {"image", media("pictures/reward-" + id + ".png")}});
    }
    return success("Rewards", std::move(list));
  });
}

}  // namespace demo
